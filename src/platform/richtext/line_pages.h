#pragma once

// The page on which the rich-text layout put a line of `height` whose top lies at `top`, in
// a document paginated into pages of `pageHeight` (all in the same unit).
//
// The layout moves a line that would cross a page's bottom to the next page's top, so a
// line always lies whole on one page; but it adds page heights rounded to its own fixed-point
// unit, so the tops of later pages drift from whole multiples of pageHeight (by a few
// hundredths of a dot a page). Telling the page by the line's top plus a fixed tolerance lets
// that drift put a line on the page before once the document is long enough; the line's
// middle lies a half line away from either edge of its page, whatever the page count. A
// line taller than a page starts at a page's top and is counted on that page.
int pageOfLine(double top, double height, double pageHeight);
