#pragma once

#include "report/font_metrics.h"
#include "report/layout.h"
#include "report/page_ops.h"

#include <QString>
#include <vector>

namespace report {

// Encodes a bar code with Zint and appends its bars (filled rectangles from Zint's vector
// output, stretched to the box or sized in whole printer dots, see BarcodeElement) and its
// human-readable text (centred under the bars).
// An empty value appends nothing. Throws Error with Zint's reason when the value cannot be
// encoded (letters in an EAN-13, a wrong EAN-13 check digit).
// True when `value` is 13 digits whose last is the EAN-13 check digit of the others.
bool isValidEan13(const QString& value);

void appendBarcode(const BarcodeElement& element, const QString& value, const Box& box,
                   const FontMetrics& metrics, std::vector<PageOp>& out);

} // namespace report
