#include "platform/pdfview/pdf_text_search.h"

#include "platform/pdfview/pdf_document.h"
#include "platform/pdfview/pdf_page.h"
#include "platform/system/error.h"

#include <QThread>
#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Words before and after a hit that its context shows.
constexpr int contextWords = 5;

bool sameLine(const QRectF& a, const QRectF& b) {
    const double middle = a.center().y();
    return middle >= b.top() && middle <= b.bottom();
}

QString contextOf(const std::vector<PdfWord>& words, const QRectF& hit) {
    // The words the hit touches, then a few neighbours on the same line on either side.
    auto first = std::find_if(words.begin(), words.end(),
                              [&](const PdfWord& word) { return word.box.intersects(hit); });
    if (first == words.end()) {
        return {};
    }
    auto last = first;
    while (last + 1 != words.end() && (last + 1)->box.intersects(hit)) {
        ++last;
    }
    auto begin = first;
    for (int n = 0; n < contextWords && begin != words.begin() && sameLine((begin - 1)->box, hit);
         ++n) {
        --begin;
    }
    auto end = last + 1;
    for (int n = 0; n < contextWords && end != words.end() && sameLine(end->box, hit); ++n) {
        ++end;
    }
    QString context;
    for (auto word = begin; word != end; ++word) {
        context += word->text;
        if (word + 1 != end) {
            context += word->spaceAfter || !sameLine((word + 1)->box, word->box) ? u" "_s : u""_s;
        }
    }
    return context;
}

} // namespace

QList<PdfSearchHit> pdf_search::findOnPage(const PdfPage& page, int index, const QString& text) {
    QList<PdfSearchHit> hits;
    const std::vector<QRectF> boxes = page.find(text);
    if (boxes.empty()) {
        return hits;
    }
    const std::vector<PdfWord> words = page.words();
    for (const QRectF& box : boxes) {
        hits.append({index, box, contextOf(words, box)});
    }
    return hits;
}

bool pdf_search::findAll(const PdfDocument& document, const QString& text,
                         const std::function<bool(int, const QList<PdfSearchHit>&)>& onPage) {
    for (int index = 0; index < document.pageCount(); ++index) {
        if (!onPage(index, findOnPage(document.page(index), index, text))) {
            return index + 1 == document.pageCount();
        }
    }
    return true;
}

PdfSearchTask::PdfSearchTask(QString pdfPath, QString text, QObject* parent)
    : QObject(parent), path_(std::move(pdfPath)), text_(std::move(text)) {}

PdfSearchTask::~PdfSearchTask() {
    cancelled_ = true;
    if (thread_) {
        thread_->wait();
    }
}

void PdfSearchTask::start() {
    thread_.reset(QThread::create([this] { run(); }));
    thread_->start();
}

void PdfSearchTask::run() {
    // Runs on the task's thread: touches nothing of the window, hands each page's hits to
    // the task's own thread. Events queued for a task destroyed meanwhile are dropped.
    QString error;
    bool completed = false;
    try {
        const PdfDocument document(path_);
        const int count = document.pageCount();
        completed =
            pdf_search::findAll(document, text_, [&](int page, const QList<PdfSearchHit>& hits) {
                QMetaObject::invokeMethod(
                    this, [this, page, count, hits] { Q_EMIT pageSearched(page, count, hits); },
                    Qt::QueuedConnection);
                return !cancelled_;
            });
    } catch (const std::exception& e) {
        error = messageOf(e);
        completed = true;
    }
    const bool cancelled = !completed;
    QMetaObject::invokeMethod(
        this,
        [this, cancelled, error] {
            finished_ = true;
            Q_EMIT finished(cancelled, error);
        },
        Qt::QueuedConnection);
}
