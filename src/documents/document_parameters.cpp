/*
 * Defines the run-wide parameter texts and logo path, which start empty.
 */
#include "documents/document_parameters.h"

DocumentParameters parametrosDocumento;
QString logoEmpresa;
