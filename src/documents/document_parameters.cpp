#include "documents/document_parameters.h"

ParametrosDocumento parametrosDocumento;
QString logoEmpresa;
