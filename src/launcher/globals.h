#pragma once

#include <QString>

// Texts shared by the launcher and the viewer for the whole run; both start empty.

// Argument 1 exactly as the command line holds it (not normalised).
extern QString modoExecucao;
// Argument 2 exactly as the command line holds it: the report file to view or convert.
extern QString arquivoVisualizacao;
