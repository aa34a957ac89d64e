#pragma once

#include <QString>
#include <QStringList>

// Modes COD_BARRA and COD_RED: the label list ".\dados\etiqueta.txt", one label per line,
// shown in the report preview from which the labels are printed. The jobs themselves,
// imprimirEtiquetas and imprimirEtiquetasPreco, are declared with the other jobs in
// document_jobs.h.

// The lines of a label list: a line ends at an LF, with or without a CR before it; a CR
// anywhere else is dropped from its line; a last line without an end is a line too, and an
// empty text has no line.
QStringList labelListLines(const QString& text);

// Empties cds_cod_barra and appends one record per line: codigo from columns 1 to 15,
// descricao from columns 17 to 51, both trimmed of blanks and control characters. Throws
// Error when the list cannot be read.
void lerEtiquetas();

// Empties cds_cod_red and appends one record per line: codigo, preco and descricao from the
// items 0, 1 and 2 of the line split at ";" (extrairCampo). Throws Error when the list cannot
// be read.
void lerEtiquetasPreco();
