#pragma once

#include <QList>
#include <QObject>
#include <QRectF>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>

class PdfDocument;
class PdfPage;
class QThread;

// One place where a searched text occurs in a PDF document.
struct PdfSearchHit {
    int page = 0;    // zero-based
    QRectF box;      // in points from the page's top left
    QString context; // the hit with a few words before and after it on its line
};

namespace pdf_search {

// The occurrences of `text` on one page (zero-based `index`), ignoring case, in reading
// order. Nothing for an empty text.
QList<PdfSearchHit> findOnPage(const PdfPage& page, int index, const QString& text);

// Searches every page in order; after each page calls `onPage(index, hits)`, which returns
// false to stop. Returns false when stopped before the last page.
bool findAll(const PdfDocument& document, const QString& text,
             const std::function<bool(int, const QList<PdfSearchHit>&)>& onPage);

} // namespace pdf_search

// A search of a whole document on a thread of its own, so that a long document keeps the
// window responsive and can be given up. The task opens its own copy of the file (a poppler
// document is used by one thread at a time) and reports each searched page through
// pageSearched on the thread that made the task, then finished once.
//
// Destroying the task cancels it and waits for its thread (one page at most).
class PdfSearchTask : public QObject {
    Q_OBJECT

public:
    PdfSearchTask(QString pdfPath, QString text, QObject* parent = nullptr);
    ~PdfSearchTask() override;

    const QString& text() const { return text_; }
    // Starts the search; call once.
    void start();
    // Asks the search to stop after the page it is on; finished(true) follows.
    void cancel() { cancelled_ = true; }
    bool isFinished() const { return finished_; }

Q_SIGNALS:
    // The hits of one page; pages arrive in order.
    void pageSearched(int page, int pageCount, const QList<PdfSearchHit>& hits);
    // The search ended: every page searched, or cancelled. `error` is the reason a search
    // could not run (the file could not be opened), empty otherwise.
    void finished(bool cancelled, const QString& error);

private:
    void run();

    QString path_;
    QString text_;
    std::atomic<bool> cancelled_ = false;
    bool finished_ = false;
    std::unique_ptr<QThread> thread_;
};
