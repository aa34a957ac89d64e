#pragma once

#include <QMarginsF>
#include <QPageSize>

// The paper and margins that a report is laid out on.
struct PageSetup {
    QPageSize pageSize{QPageSize::A4}; // portrait
    // Distance of the text from the paper's edges, in millimetres (left, top, right, bottom).
    QMarginsF marginsMm{10, 10, 10, 10};
};

// Pages to paint, one-based and inclusive; last 0 means the document's last page.
struct PageRange {
    int first = 1;
    int last = 0;
};
