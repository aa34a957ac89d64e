#pragma once

// The shared text printer, under the name that tests of this folder include.
#include "support/qstring_printer.h"
