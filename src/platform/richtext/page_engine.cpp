#include "platform/richtext/page_engine.h"

#include "platform/system/error.h"

#include <QTextDocument>

using namespace Qt::StringLiterals;

PageEngine::PageEngine(const QTextDocument&, const PageSetup& setup) : setup_(setup) {
    throw Error(u"PageEngine: not implemented yet"_s);
}
PageEngine::PageEngine(std::unique_ptr<QTextDocument>, const PageSetup& setup) : setup_(setup) {
    throw Error(u"PageEngine: not implemented yet"_s);
}
PageEngine::~PageEngine() = default;
int PageEngine::pageCount() const {
    throw Error(u"PageEngine: not implemented yet"_s);
}
int PageEngine::paint(QPagedPaintDevice&, PageRange) const {
    throw Error(u"PageEngine: not implemented yet"_s);
}
void PageEngine::exportPdf(const QString&, const QString&) const {
    throw Error(u"PageEngine: not implemented yet"_s);
}
void PageEngine::layOut() {}
void PageEngine::paintPage(QPainter&, int, double) const {}
