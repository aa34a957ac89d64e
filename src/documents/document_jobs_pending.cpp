#include "documents/document_jobs.h"

// Modes whose work is not available yet: the dispatch reaches them, they do nothing.
// Each is removed from here when its job lands.
void imprimirEtiquetas() {}
void imprimirEtiquetasPreco() {}
void gerarPromocao() {}
void gerarCarne() {}
