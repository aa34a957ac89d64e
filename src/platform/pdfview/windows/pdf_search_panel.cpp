#include "platform/pdfview/windows/pdf_search_panel.h"

#include "platform/pdfview/pdf_document.h"
#include "platform/pdfview/windows/pdf_page_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QColor chosenColour(135, 206, 235, 140); // sky blue
const QColor hitColour(128, 128, 128, 110);    // grey

} // namespace

PdfSearchPanel::PdfSearchPanel(QWidget* parent)
    : QWidget(parent), box_(new QLineEdit(this)),
      findButton_(new QPushButton(u"Pesquisar"_s, this)),
      stopButton_(new QPushButton(u"Parar"_s, this)), status_(new QLabel(this)),
      list_(new QListWidget(this)) {
    setMinimumSize(minimumPanelWidth, minimumPanelHeight);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    box_->setObjectName(u"searchBox"_s);
    box_->setPlaceholderText(u"Texto a pesquisar"_s);
    box_->setClearButtonEnabled(true);
    findButton_->setObjectName(u"findButton"_s);
    stopButton_->setObjectName(u"stopButton"_s);
    stopButton_->setEnabled(false);
    status_->setObjectName(u"searchStatus"_s);
    status_->setWordWrap(true);
    list_->setObjectName(u"hitList"_s);
    list_->setWordWrap(true);
    list_->setUniformItemSizes(false);

    auto* row = new QHBoxLayout;
    row->addWidget(box_, 1);
    row->addWidget(findButton_);
    row->addWidget(stopButton_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(status_);
    layout->addWidget(list_, 1);

    connect(box_, &QLineEdit::returnPressed, this, &PdfSearchPanel::startFromBox);
    connect(findButton_, &QPushButton::clicked, this, &PdfSearchPanel::startFromBox);
    connect(stopButton_, &QPushButton::clicked, this, &PdfSearchPanel::stop);
    connect(list_, &QListWidget::currentRowChanged, this, &PdfSearchPanel::chooseHit);
}

PdfSearchPanel::~PdfSearchPanel() = default;

void PdfSearchPanel::setView(PdfPageView* view) {
    if (view_ != nullptr) {
        disconnect(view_, nullptr, this, nullptr);
    }
    view_ = view;
    if (view_ != nullptr) {
        connect(view_, &PdfPageView::currentPageChanged, this, &PdfSearchPanel::updateMarks);
    }
}

void PdfSearchPanel::setDocument(std::shared_ptr<const PdfDocument> document) {
    task_.reset();
    document_ = std::move(document);
    hits_.clear();
    chosen_ = -1;
    list_->clear();
    status_->clear();
    stopButton_->setEnabled(false);
    updateMarks();
}

void PdfSearchPanel::setActive(bool active) {
    active_ = active;
    if (!active_) {
        stop();
    }
    updateMarks();
}

bool PdfSearchPanel::searching() const {
    return task_ && !task_->isFinished();
}

void PdfSearchPanel::startFromBox() {
    search(box_->text());
}

void PdfSearchPanel::search(const QString& text) {
    task_.reset(); // gives up a search still running; its late results are dropped
    hits_.clear();
    chosen_ = -1;
    {
        const QSignalBlocker quiet(list_);
        list_->clear();
    }
    if (box_->text() != text) {
        box_->setText(text);
    }
    updateMarks();
    if (!active_ || !document_ || text.isEmpty()) {
        status_->clear();
        stopButton_->setEnabled(false);
        Q_EMIT searchFinished();
        return;
    }
    status_->setText(u"Pesquisando..."_s);
    stopButton_->setEnabled(true);
    task_ = std::make_unique<PdfSearchTask>(document_->path(), text);
    connect(task_.get(), &PdfSearchTask::pageSearched, this, &PdfSearchPanel::addHits);
    connect(task_.get(), &PdfSearchTask::finished, this, &PdfSearchPanel::finish);
    task_->start();
}

void PdfSearchPanel::stop() {
    if (searching()) {
        task_->cancel();
    }
}

void PdfSearchPanel::addHits(int page, int pageCount, const QList<PdfSearchHit>& hits) {
    for (const PdfSearchHit& hit : hits) {
        hits_.append(hit);
        auto* item = new QListWidgetItem(u"Página %1: %2"_s.arg(hit.page + 1).arg(hit.context));
        item->setToolTip(hit.context);
        list_->addItem(item);
    }
    status_->setText(
        u"Pesquisando a página %1 de %2: %3 encontrado(s)"_s.arg(page + 1).arg(pageCount).arg(
            hits_.size()));
    if (!hits.isEmpty()) {
        updateMarks();
    }
    // The first hit is shown as soon as it is found.
    if (chosen_ < 0 && !hits_.isEmpty()) {
        list_->setCurrentRow(0);
    }
}

void PdfSearchPanel::finish(bool cancelled, const QString& error) {
    stopButton_->setEnabled(false);
    if (!error.isEmpty()) {
        status_->setText(error);
    } else if (cancelled) {
        status_->setText(u"Pesquisa interrompida: %1 encontrado(s)"_s.arg(hits_.size()));
    } else if (hits_.isEmpty()) {
        status_->setText(u"Texto não encontrado"_s);
    } else {
        status_->setText(hits_.size() == 1 ? u"1 encontrado"_s
                                           : u"%1 encontrados"_s.arg(hits_.size()));
    }
    Q_EMIT searchFinished();
}

void PdfSearchPanel::chooseHit(int index) {
    if (index < 0 || index >= hits_.size()) {
        return;
    }
    chosen_ = index;
    if (list_->currentRow() != index) {
        const QSignalBlocker quiet(list_);
        list_->setCurrentRow(index);
    }
    if (view_ != nullptr) {
        view_->showArea(hits_[index].page, hits_[index].box);
    }
    updateMarks();
}

void PdfSearchPanel::updateMarks() {
    if (view_ == nullptr) {
        return;
    }
    QList<PdfPageMark> marks;
    if (active_) {
        const int page = view_->currentPage();
        for (int index = 0; index < hits_.size(); ++index) {
            const PdfSearchHit& hit = hits_[index];
            if (index == chosen_) {
                marks.append({hit.page, hit.box, chosenColour});
            } else if (hit.page == page) {
                marks.append({hit.page, hit.box, hitColour});
            }
        }
    }
    view_->setMarks(std::move(marks));
}
