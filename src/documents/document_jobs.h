#pragma once

// The work of each mode that the launcher's dispatch runs. Each runs to its end on the
// main thread, shows or writes its own failures, and normally asks the application to end.
void imprimirEtiquetas();
void imprimirEtiquetasPreco();
void gerarCartaCorrecao();
void gerarPromissorias();
void gerarOrcamento();
void gerarPromocao();
void gerarCarne();
void gerarEnderecos();
