#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

// Text routines shared by the jobs, the sending paths and the viewer.

// Every "|" replaced by a carriage return alone (no line feed); nothing else changes.
QString trocarSeparadorLinha(const QString& text);

// The item at the zero-based `index` of `text` split at `separator`, scanned as follows:
// - the first apostrophe of the text is deleted (further ones stay);
// - blanks, carriage returns and line feeds before an item are skipped;
// - an item ends before the separator, a carriage return, a line feed or the end;
// - a double quote or apostrophe in an item opens a run, kept whole with its quote
//   characters, up to and including the next same quote character (or the end);
// - empty items are not counted; blanks before an item's end stay in it.
// The empty text when `index` is negative or past the last item. Only a separator of
// code below 256 splits anything.
QString extrairCampo(const QString& text, int index, QChar separator);
// Every item extrairCampo gives for the indexes 0, 1, 2, ..., in order, from one pass over
// the text (asking extrairCampo index by index reads the whole text once per item).
QStringList extractFields(const QString& text, QChar separator);

// True when every character is one of "-", ".", "0"-"9", "A"-"Z", "a"-"z", "_"
// (so also for the empty text).
bool caracteresValidos(const QString& text);

// The address check of the e-mail form: an "@" with something before it; after it a
// domain of at least 5 characters whose first dot has at least two characters after it;
// both parts made only of caracteresValidos characters.
bool emailValido(const QString& address);
