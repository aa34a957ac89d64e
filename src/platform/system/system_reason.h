#pragma once

#include <QString>

// The reason of a failed system call (an errno value) as a short Portuguese sentence for a
// message box or a status line: "Não há espaço livre no dispositivo" for ENOSPC. Common
// file and device errors have their own text; any other gives the system's text with its
// number, so no reason is ever empty.
QString systemReason(int error);
