/*
 * Stores parameters in a hash keyed by the name in ASCII capitals, so set, value and contains all
 * match names regardless of case.
 */
#include "report/report_parameters.h"

#include "platform/text/text_rules.h"

void ReportParameters::set(const QString& name, const QString& value) {
    values_.insert(text::upperAscii(name), value);
}

QString ReportParameters::value(const QString& name) const {
    return values_.value(text::upperAscii(name));
}

bool ReportParameters::contains(const QString& name) const {
    return values_.contains(text::upperAscii(name));
}
