#pragma once

#include <QStringList>

class QWidget;

// SUMARIO with the conversion: loads the report file of argument 2 into a viewer owned by
// `owner` that is never shown, saves it as PDF beside the report file, and releases the
// viewer also when loading or saving throws. Throws Error naming the file as given in
// argument 2 when it is missing, unreadable or cannot be loaded (a damaged PDF).
// `arguments`: the command line without the program name.
void convertReportToPdf(const QStringList& arguments, QWidget* owner);
