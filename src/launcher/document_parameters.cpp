#include "launcher/document_parameters.h"

ParametrosDocumento parametrosDocumento;
QString logoEmpresa;
