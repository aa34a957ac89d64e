#include "platform/pdfview/windows/pdf_preview_window.h"

#include "platform/pdfview/pdf_document.h"
#include "platform/pdfview/windows/pdf_page_view.h"
#include "platform/pdfview/windows/pdf_printing.h"
#include "platform/system/application_title.h"
#include "platform/system/error.h"
#include "platform/system/folders.h"
#include "platform/system/interaction.h"
#include "platform/system/replacing_file.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

PdfPreviewWindow::PdfPreviewWindow(const QString& title, const QString& pdfPath, QWidget* parent)
    : QDialog(parent), document_(std::make_shared<PdfDocument>(pdfPath)),
      view_(new PdfPageView(this)), zoomLabel_(new QLabel(this)),
      printButton_(new QPushButton(u"Imprimir..."_s, this)),
      saveButton_(new QPushButton(u"Salvar..."_s, this)) {
    setWindowTitle(title);
    setModal(true);
    setSizeGripEnabled(true);

    auto* zoomOut = new QPushButton(u"Diminuir"_s, this);
    auto* zoomIn = new QPushButton(u"Aumentar"_s, this);
    auto* actualSize = new QPushButton(u"Normal"_s, this);
    QPushButton* print = printButton_;
    QPushButton* save = saveButton_;
    auto* close = new QPushButton(u"Fechar"_s, this);
    zoomOut->setObjectName(u"zoomOutButton"_s);
    zoomIn->setObjectName(u"zoomInButton"_s);
    actualSize->setObjectName(u"actualSizeButton"_s);
    print->setObjectName(u"printButton"_s);
    save->setObjectName(u"saveButton"_s);
    close->setObjectName(u"closeButton"_s);
    for (QPushButton* button : {zoomOut, zoomIn, actualSize, print, save}) {
        button->setAutoDefault(false);
    }
    close->setDefault(true);
    zoomLabel_->setObjectName(u"zoomLabel"_s);
    zoomLabel_->setMinimumWidth(fontMetrics().horizontalAdvance(u"0000%"_s));
    zoomLabel_->setAlignment(Qt::AlignCenter);
    auto* pages = new QLabel(
        document_->pageCount() == 1 ? u"1 página"_s : u"%1 páginas"_s.arg(document_->pageCount()),
        this);
    pages->setObjectName(u"pageCountLabel"_s);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(zoomOut);
    buttons->addWidget(zoomLabel_);
    buttons->addWidget(zoomIn);
    buttons->addWidget(actualSize);
    buttons->addSpacing(16);
    buttons->addWidget(pages);
    buttons->addStretch();
    buttons->addWidget(print);
    buttons->addWidget(save);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(view_, 1);

    connect(zoomOut, &QPushButton::clicked, view_, &PdfPageView::zoomOut);
    connect(zoomIn, &QPushButton::clicked, view_, &PdfPageView::zoomIn);
    connect(actualSize, &QPushButton::clicked, this, [this] { view_->setZoom(100.0); });
    connect(print, &QPushButton::clicked, this, &PdfPreviewWindow::print);
    connect(save, &QPushButton::clicked, this, &PdfPreviewWindow::save);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(view_, &PdfPageView::zoomChanged, this, &PdfPreviewWindow::showZoom);
    new QShortcut(QKeySequence::ZoomIn, this, view_, &PdfPageView::zoomIn);
    new QShortcut(QKeySequence::ZoomOut, this, view_, &PdfPageView::zoomOut);
    new QShortcut(QKeySequence::Print, this, this, &PdfPreviewWindow::print);
    new QShortcut(QKeySequence::Save, this, this, &PdfPreviewWindow::save);

    view_->setDocument(document_);
    showZoom(view_->zoom());

    // Wide enough for a whole page at 100 %, as tall as the screen allows.
    const QRect screen = QGuiApplication::primaryScreen()
                             ? QGuiApplication::primaryScreen()->availableGeometry()
                             : QRect(0, 0, 1024, 768);
    const int width = view_->contentSize().width() +
                      view_->verticalScrollBar()->sizeHint().width() + 2 * view_->frameWidth() +
                      layout->contentsMargins().left() + layout->contentsMargins().right();
    resize(std::clamp(width, 600, screen.width() * 9 / 10), screen.height() * 9 / 10);
    view_->setFocus();
}

PdfPreviewWindow::~PdfPreviewWindow() = default;

QString PdfPreviewWindow::saveCopyTo(const QString& path) const {
    const QString target = path.endsWith(u".pdf"_s, Qt::CaseInsensitive) ? path : path + u".pdf"_s;
    copyFileReplacing(document_->path(), target); // false: already there
    return target;
}

void PdfPreviewWindow::setOptions(const PreviewOptions& options) {
    options_ = options;
    printButton_->setVisible(options.allowPrint);
    saveButton_->setVisible(options.allowSave);
}

bool PdfPreviewWindow::printTo(QPrinter& printer) const {
    std::unique_ptr<ProgressWindow> status;
    if (!options_.printStatus.isEmpty()) {
        status = Interaction::current().openProgress(options_.statusTitle);
    }
    return PdfPrinting::print(*document_, printer, options_.printJobTitle,
                              PdfPrinting::rangeOf(printer), [&status, this](int page) {
                                  if (!status) {
                                      return true;
                                  }
                                  QString text = options_.printStatus;
                                  status->setText(text.replace(u"%p"_s, QString::number(page)));
                                  return !status->cancelled();
                              });
}

void PdfPreviewWindow::print() {
    if (!options_.allowPrint) {
        return; // the shortcut too
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(options_.printJobTitle);
    QPrintDialog dialog(&printer, this);
    dialog.setMinMax(1, document_->pageCount());
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    // Rendering every page at the printer's resolution takes a moment per page.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        printTo(printer);
        QGuiApplication::restoreOverrideCursor();
    } catch (const Error& error) {
        QGuiApplication::restoreOverrideCursor();
        reportFailure(error.text());
    }
}

void PdfPreviewWindow::save() {
    if (!options_.allowSave) {
        return; // the shortcut too
    }
    QFileDialog dialog(
        this, u"Salvar como"_s, folders::documents() + QFileInfo(document_->path()).fileName(),
        options_.saveFilter.isEmpty() ? u"Arquivos PDF (*.pdf)"_s : options_.saveFilter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(u"pdf"_s);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return;
    }
    try {
        saveCopyTo(dialog.selectedFiles().constFirst());
    } catch (const Error& error) {
        reportFailure(error.text());
    }
}

void PdfPreviewWindow::showZoom(double percent) {
    zoomLabel_->setText(u"%1%"_s.arg(std::lround(percent)));
}

void PdfPreviewWindow::reportFailure(const QString& text) {
    // As an error that escaped a window's handler: a box titled with the application's name.
    Interaction::current().showError(applicationTitle(), text);
}
