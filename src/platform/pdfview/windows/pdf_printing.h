#pragma once

#include "platform/richtext/page_setup.h"

#include <QString>
#include <functional>

class PdfDocument;
class QPrinter;

// Prints the pages of a PDF document to a printer by rendering each page as an image at the
// printer's resolution (at most maximumDpi), in strips so that memory stays small.
// A page is printed at its real size from the paper's top left corner, or shrunk to fit
// when it is larger than the paper, so that label sheets land on their labels. The paper is
// turned to the orientation of the first page printed.
class PdfPrinting {
public:
    static constexpr int maximumDpi = 600;
    static constexpr int stripRows = 512; // image rows rendered at a time

    // The range chosen in a print dialog for `printer` (its "pages from / to" when a range
    // was selected, otherwise every page).
    static PageRange rangeOf(const QPrinter& printer);

    // Called before each page with its one-based number; returning false stops the job.
    using PageStarted = std::function<bool(int pageNumber)>;

    // Prints `range` of `document` as one job named `jobTitle`. Throws Error when the range
    // lies outside the document, when the printer cannot be started, or when a page cannot be
    // drawn (the job is then aborted). A job that `pageStarted` stops is aborted; that
    // returns false, a whole job true. An aborted job reaches no printer (HeldPrintJob).
    static bool print(const PdfDocument& document, QPrinter& printer, const QString& jobTitle,
                      PageRange range = {}, const PageStarted& pageStarted = {});

    // As print, under the "Printing page %p" status window (PrintStatus); a finished job is
    // recorded with PrintStatus::jobPrinted.
    static bool printWithStatus(const PdfDocument& document, QPrinter& printer,
                                const QString& jobTitle, PageRange range = {});
};
