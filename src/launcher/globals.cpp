#include "launcher/globals.h"

QString modoExecucao;
QString arquivoVisualizacao;
QStringList commandArguments;
