#pragma once

#include <QString>

// Inputs and renders of the bar-code labels and the instalment booklet for document_bench,
// done the way the jobs do them.
namespace label_documents {

// A label list of `count` lines in the bar-code labels' fixed columns, EAN-13 and shop codes
// mixed.
QString barcodeList(int count);
// A booklet file with the company, its logo and `count` instalments.
QString bookletIni(int count);

// The label list read by the job's reader is rendered to `output` through the bar-code
// labels' project (a file in place of the preview).
void renderBarcodeLabels(const QString& output);
// The booklet (already read) rendered to `output`.
void renderBooklet(const QString& output);

} // namespace label_documents
