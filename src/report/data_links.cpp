/*
 * Both adding and finding fold the name with upperAscii first, so any letter case reaches the same
 * entry.
 */
#include "report/data_links.h"

#include "platform/text/text_rules.h"

void DataLinks::add(const QString& name, const Dataset* dataset) {
    links_.insert(text::upperAscii(name), dataset);
}

const Dataset* DataLinks::find(const QString& name) const {
    return links_.value(text::upperAscii(name), nullptr);
}
