/*
 * Storage for the run-wide command-line texts; each starts empty.
 */
#include "routines/globals.h"

QString modoExecucao;
QString arquivoVisualizacao;
QStringList commandArguments;
