#include "platform/pdfview/print_status.h"

#include "platform/system/interaction.h"
#include "platform/system/journal.h"

using namespace Qt::StringLiterals;

PrintStatus::PrintStatus(QString format, const QString& title)
    : format_(std::move(format)), window_(Interaction::current().openProgress(title)) {}

PrintStatus::~PrintStatus() = default;

bool PrintStatus::beforePage(int pageNumber) {
    QString text = format_;
    window_->setText(text.replace(u"%p"_s, QString::number(pageNumber)));
    return !window_->cancelled();
}

void PrintStatus::jobPrinted(const QString& jobTitle, int pageCount) {
    if (journal::active()) {
        journal::append(u"print"_s, pageCount == 1
                                        ? u"%1 (1 page)"_s.arg(jobTitle)
                                        : u"%1 (%2 pages)"_s.arg(jobTitle).arg(pageCount));
    }
}
