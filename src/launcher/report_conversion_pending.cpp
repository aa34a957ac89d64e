#include "launcher/report_conversion.h"

// The viewer that loads and converts the report is not available yet: the conversion
// does nothing until it lands, and this file is removed then.
void convertReportToPdf(QWidget* /*owner*/) {}
