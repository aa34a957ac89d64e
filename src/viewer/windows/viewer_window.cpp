#include "viewer/windows/viewer_window.h"

#include "platform/pdfview/pdf_document.h"
#include "platform/pdfview/windows/pdf_page_view.h"
#include "platform/pdfview/windows/pdf_search_panel.h"
#include "platform/richtext/font_mapping.h"
#include "platform/richtext/report_text_loader.h"
#include "platform/system/application_title.h"
#include "platform/system/event_guard.h"
#include "platform/system/interaction.h"
#include "platform/system/journal.h"
#include "routines/globals.h"
#include "viewer/find_word.h"
#include "viewer/report_names.h"
#include "viewer/report_output.h"
#include "viewer/windows/report_printing.h"
#include "viewer/windows/viewer_dialogs.h"
#include "windows/blink.h"
#include "windows/theme_icon.h"
#include "windows/window_placement.h"
#include "windows/zoom_text_edit.h"

#include "ui_viewer.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QTextBlock>
#include <QTextDocument>
#include <QThread>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// Status bar panels: design text, width in pixels, alignment.
struct PanelDesign {
    const char16_t* text;
    int width;
    Qt::Alignment alignment;
};
constexpr PanelDesign panelDesigns[] = {
    {u"Linha:", 50, Qt::AlignLeft | Qt::AlignVCenter},
    {u"", 50, Qt::AlignCenter},
    {u"Coluna:", 50, Qt::AlignLeft | Qt::AlignVCenter},
    {u"", 50, Qt::AlignCenter},
    {u"Data do arquivo:", 110, Qt::AlignLeft | Qt::AlignVCenter},
    {u"", 100, Qt::AlignLeft | Qt::AlignVCenter},
};

// Pictures of the actions, from the desktop's icon theme (Breeze where it has none).
struct ActionPicture {
    const char* action;
    const char16_t* icon;
};
constexpr ActionPicture actionPictures[] = {
    {"actImprimir", u"document-print"},  {"actPesquisarPDF", u"edit-find"},
    {"actZoomNormal", u"zoom-original"}, {"actZoomMais", u"zoom-in"},
    {"actZoomMenos", u"zoom-out"},       {"actEmail", u"mail-send"},
    {"actSave", u"document-save"},
};

constexpr int zoomStep = 30;       // percentage points of "Aumentar" and "Diminuir"
constexpr int keypadZoomStep = 10; // percentage points of Ctrl with the keypad's + and -
constexpr unsigned long blinkPauseMs = 150;

// The window's key preview: hands every key-up in the window to `handler` once, before the
// control that receives it (a key-up that the control ignores goes on to its parents as the
// same event; those deliveries are not handed again).
class KeyUpPreview : public QObject {
public:
    KeyUpPreview(QWidget& window, std::function<void(const QKeyEvent&)> handler)
        : QObject(&window), window_(window), handler_(std::move(handler)) {
        qApp->installEventFilter(this);
    }
    ~KeyUpPreview() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyRelease || !watched->isWidgetType()) {
            return false;
        }
        auto* widget = static_cast<QWidget*>(watched);
        if (widget->window() != &window_) {
            return false;
        }
        const bool passedOn =
            event == lastEvent_ && lastReceiver_ != nullptr && widget->isAncestorOf(lastReceiver_);
        lastEvent_ = event;
        lastReceiver_ = widget;
        if (!passedOn) {
            handler_(*static_cast<QKeyEvent*>(event));
        }
        return false;
    }

private:
    QWidget& window_;
    std::function<void(const QKeyEvent&)> handler_;
    const QEvent* lastEvent_ = nullptr;
    QPointer<QWidget> lastReceiver_;
};

QFont pixelFont(const QString& family, int pixels) {
    QFont font(FontMapping::familyFor(family));
    font.setPixelSize(pixels);
    return font;
}

} // namespace

Tfrm_view_rel::Tfrm_view_rel(const QStringList& arguments, QWidget* owner)
    : QMainWindow(owner, Qt::Window), ui_(std::make_unique<Ui::Tfrm_view_rel>()),
      ribbonCaption_(nullptr), loading_(arguments, *this) {
    ui_->setupUi(this);

    ribbonCaption_ = new QLabel(QString::fromUtf16(report_names::vendorBanner), ui_->Ribbon1);
    ribbonCaption_->setObjectName(u"Ribbon1Caption"_s);
    ribbonCaption_->setContentsMargins(8, 0, 8, 0);
    ui_->Ribbon1->setCornerWidget(ribbonCaption_, Qt::TopRightCorner);

    wireRibbon();
    buildStatusBar();
    // The groups keep their size; a window narrower than the ribbon scrolls it sideways.
    for (QFrame* group : ribbonGroups()) {
        group->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    }
    ui_->ribbonRow->installEventFilter(this);

    ui_->lblPesquisa->setFont(pixelFont(u"Tahoma"_s, 11));
    ui_->lblFindTexto->setFont(pixelFont(u"Calibri"_s, 12));
    QPalette red = ui_->lblFindTexto->palette();
    red.setColor(QPalette::WindowText, QColor(217, 0, 0));
    ui_->lblFindTexto->setPalette(red);
    keepSpaceWhenHidden(*ui_->lblFindTexto);

    // The display copy's own font is the one its plain text gets.
    ui_->redtSumario->document()->setDefaultFont(
        FontMapping::mapped(ReportTextLoader::plainTextFont(ReportCopy::Display)));
    ui_->redtSumario->applyZoom();

    ui_->gtPDFSearchPanel1->setView(ui_->gtPDFSumario);
    ui_->gtPDFSearchPanel1->setActive(false);

    const struct {
        QAction* action;
        void (Tfrm_view_rel::*handler)();
    } handlers[] = {
        {ui_->actImprimir, &Tfrm_view_rel::actImprimirExecute},
        {ui_->actSave, &Tfrm_view_rel::actSaveExecute},
        {ui_->actEmail, &Tfrm_view_rel::actEmailExecute},
        {ui_->actZoomNormal, &Tfrm_view_rel::actZoomNormalExecute},
        {ui_->actZoomMais, &Tfrm_view_rel::actZoomMaisExecute},
        {ui_->actZoomMenos, &Tfrm_view_rel::actZoomMenosExecute},
        {ui_->actPesquisarF3, &Tfrm_view_rel::actPesquisarF3Execute},
        {ui_->actPesquisarAtalho, &Tfrm_view_rel::actPesquisarAtalhoExecute},
        {ui_->actPesquisarPDF, &Tfrm_view_rel::actPesquisarPDFExecute},
        {ui_->actFechaPesqPDF, &Tfrm_view_rel::actFechaPesqPDFExecute},
    };
    for (const auto& entry : handlers) {
        // A copy: clang 14 cannot capture a structured binding in a lambda.
        const auto handler = entry.handler;
        connect(entry.action, &QAction::triggered, this,
                [this, handler] { guardEvent([this, handler] { (this->*handler)(); }); });
    }

    ui_->edtPesquisa->installEventFilter(this);
    ui_->redtSumario->installEventFilter(this);
    ui_->redtSumario->viewport()->installEventFilter(this);
    // Key preview: every key-up in the window reaches FormKeyUp first.
    new KeyUpPreview(
        *this, [this](const QKeyEvent& key) { guardEvent([this, &key] { FormKeyUp(key); }); });

    // Opens maximised; centred on the screen when restored.
    centreOnScreen(*this);
    setWindowState(Qt::WindowMaximized);
}

Tfrm_view_rel::~Tfrm_view_rel() = default;

void Tfrm_view_rel::wireRibbon() {
    for (const ActionPicture& picture : actionPictures) {
        auto* action = findChild<QAction*>(QString::fromLatin1(picture.action));
        action->setIcon(themeIcon(QString::fromUtf16(picture.icon)));
    }
    // The buttons carry their own captions (with the accelerator) and follow their action's
    // enabled state; two groups may show the same action.
    for (QToolButton* button : ui_->Ribbon1->findChildren<QToolButton*>()) {
        const QString name = button->property("action").toString();
        if (name.isEmpty()) {
            continue;
        }
        QAction* action = findChild<QAction*>(name);
        button->setIcon(action->icon());
        button->setToolTip(action->toolTip());
        button->setEnabled(action->isEnabled());
        connect(button, &QToolButton::clicked, action, &QAction::trigger);
        connect(action, &QAction::changed, button,
                [button, action] { button->setEnabled(action->isEnabled()); });
    }
}

void Tfrm_view_rel::buildStatusBar() {
    for (const PanelDesign& design : panelDesigns) {
        auto* panel = new QLabel(QString::fromUtf16(design.text), ui_->StatusBar1);
        panel->setObjectName(u"StatusPanel%1"_s.arg(panels_.size()));
        panel->setAlignment(design.alignment);
        panel->setFrameShape(QFrame::StyledPanel);
        // The last panel reaches to the bar's right end.
        const bool last = panels_.size() + 1 == std::ssize(panelDesigns);
        if (last) {
            panel->setMinimumWidth(design.width);
        } else {
            panel->setFixedWidth(design.width);
        }
        ui_->StatusBar1->addWidget(panel, last ? 1 : 0);
        panels_.append(panel);
    }
}

QString Tfrm_view_rel::panelText(int index) const {
    return panels_.value(index) != nullptr ? panels_[index]->text() : QString();
}

int Tfrm_view_rel::panelWidth(int index) const {
    const QLabel* panel = panels_.value(index);
    return panel != nullptr && !panel->isHidden() ? panel->width() : 0;
}

void Tfrm_view_rel::setDialogs(OutputDialogs* output, PrintDialogs* print) {
    testOutputDialogs_ = output;
    testPrintDialogs_ = print;
}

OutputDialogs& Tfrm_view_rel::outputDialogs() {
    return testOutputDialogs_ != nullptr ? *testOutputDialogs_ : standardDialogs();
}

PrintDialogs& Tfrm_view_rel::printDialogs() {
    return testPrintDialogs_ != nullptr ? *testPrintDialogs_ : standardDialogs();
}

ViewerDialogs& Tfrm_view_rel::standardDialogs() {
    if (journal::active()) {
        static JournalDialogs unattended;
        return unattended;
    }
    if (!windowDialogs_) {
        windowDialogs_ = std::make_unique<WindowDialogs>(this);
    }
    return *windowDialogs_;
}

// The output operations get the report file that the loading shared (arquivoVisualizacao)
// from here, not from the global.
ViewerState Tfrm_view_rel::state() const {
    return {pdfActive_,    ui_->redtSumario->document(), vfRichEdit_.get(), gtPDFDocument1_.get(),
            windowTitle(), arquivoVisualizacao};
}

// Loading

void Tfrm_view_rel::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (shown_ || event->spontaneous()) {
        return;
    }
    shown_ = true;
    guardEvent([this] { FormShow(); });
}

void Tfrm_view_rel::FormShow() {
    loading_.formShow();
}

void Tfrm_view_rel::gerarPDFExterno() {
    loading_.gerarPDFExterno();
}

void Tfrm_view_rel::hideNotFoundLabel() {
    ui_->lblFindTexto->hide();
}

void Tfrm_view_rel::setEmailEnabled(bool enabled) {
    ui_->actEmail->setEnabled(enabled);
}

void Tfrm_view_rel::setCaptions(const QString& caption) {
    setWindowTitle(caption);
    ribbonCaption_->setText(caption);
}

void Tfrm_view_rel::setFileDate(const QString& text) {
    panels_[5]->setText(text);
}

void Tfrm_view_rel::setApplicationTitle(const QString& title) {
    ::setApplicationTitle(title);
}

std::array<QFrame*, 5> Tfrm_view_rel::ribbonGroups() const {
    return {ui_->RibbonGroup1, ui_->RibbonGroup2, ui_->RibbonGroup3, ui_->RibbonGroup4,
            ui_->RibbonGroup5};
}

void Tfrm_view_rel::hideRibbonGroup(int index) {
    ribbonGroups().at(static_cast<std::size_t>(index))->hide();
}

QTextDocument& Tfrm_view_rel::displayCopy() {
    return *ui_->redtSumario->document();
}

QTextDocument& Tfrm_view_rel::createPrintCopy() {
    vfRichEdit_ = std::make_unique<QTextDocument>();
    return *vfRichEdit_;
}

void Tfrm_view_rel::focusDisplayCopy() {
    // The caret starts at the top of the loaded report.
    ui_->redtSumario->moveCursor(QTextCursor::Start);
    ui_->redtSumario->applyZoom();
    ui_->redtSumario->setFocus();
    showCaretPosition();
}

void Tfrm_view_rel::hidePdfViewer() {
    ui_->gtPDFSumario->hide();
    ui_->gtPDFSearchPanel1->hide();
}

void Tfrm_view_rel::hideDisplayCopy() {
    ui_->gtPDFSearchPanel1->hide();
    ui_->redtSumario->hide();
}

void Tfrm_view_rel::setPdfDocument(std::shared_ptr<PdfDocument> document) {
    gtPDFDocument1_ = std::move(document);
}

void Tfrm_view_rel::activatePdfViewer() {
    // Active only with a loaded document.
    if (!gtPDFDocument1_) {
        return;
    }
    ui_->gtPDFSumario->setDocument(gtPDFDocument1_);
    ui_->gtPDFSearchPanel1->setDocument(gtPDFDocument1_);
    pdfActive_ = true;
    ui_->gtPDFSumario->setZoom(100.0);
}

void Tfrm_view_rel::hideLinePanels() {
    for (int index = 0; index < 4; ++index) {
        panels_[index]->setFixedWidth(0);
        panels_[index]->hide();
    }
}

void Tfrm_view_rel::showMessage(const QString& text) {
    Interaction::current().showMessage(text);
}

// Output

void Tfrm_view_rel::actImprimirExecute() {
    ReportPrinting(state(), printDialogs(), pdfFromPage_).print();
}

void Tfrm_view_rel::actSaveExecute() {
    ReportOutput(state(), outputDialogs()).save();
}

void Tfrm_view_rel::actEmailExecute() {
    ReportOutput(state(), outputDialogs()).email();
}

void Tfrm_view_rel::salvarPDFExterno() {
    // The launcher frees the viewer right after: its print copy goes to the page engine
    // whole instead of being copied.
    ReportOutput(state(), outputDialogs()).salvarPDFExterno(std::move(vfRichEdit_));
}

// Zoom

void Tfrm_view_rel::actZoomNormalExecute() {
    if (isPdfReport()) {
        ui_->gtPDFSumario->setZoom(100.0);
    } else {
        ui_->redtSumario->setZoom(100);
    }
}

void Tfrm_view_rel::actZoomMaisExecute() {
    stepReportZoom(zoomStep);
}

void Tfrm_view_rel::actZoomMenosExecute() {
    stepReportZoom(-zoomStep);
}

void Tfrm_view_rel::stepReportZoom(int points) {
    if (isPdfReport()) {
        ui_->gtPDFSumario->setZoom(ui_->gtPDFSumario->zoom() + points);
    } else {
        ui_->redtSumario->setZoom(ui_->redtSumario->zoom() + points);
    }
}

void Tfrm_view_rel::FormKeyUp(const QKeyEvent& event) {
    // The keypad's + and - with Ctrl alone (no Shift, no Alt, no mouse button) step the
    // display copy, whatever the report kind.
    const Qt::KeyboardModifiers held = event.modifiers() & ~Qt::KeypadModifier;
    if (!(event.modifiers() & Qt::KeypadModifier) || held != Qt::ControlModifier ||
        QGuiApplication::mouseButtons() != Qt::NoButton) {
        return;
    }
    if (event.key() == Qt::Key_Plus) {
        ui_->redtSumario->setZoom(ui_->redtSumario->zoom() + keypadZoomStep);
    } else if (event.key() == Qt::Key_Minus) {
        ui_->redtSumario->setZoom(ui_->redtSumario->zoom() - keypadZoomStep);
    }
}

// Search

void Tfrm_view_rel::actPesquisarF3Execute() {
    FindWord(ui_->edtPesquisa->text());
}

void Tfrm_view_rel::actPesquisarAtalhoExecute() {
    if (isPdfReport()) {
        actPesquisarPDFExecute();
    } else {
        ui_->edtPesquisa->setFocus();
    }
}

void Tfrm_view_rel::actPesquisarPDFExecute() {
    PdfSearchPanel* panel = ui_->gtPDFSearchPanel1;
    panel->setActive(true);
    panel->show();
    panel->searchBox().setFocus();
}

void Tfrm_view_rel::actFechaPesqPDFExecute() {
    ui_->gtPDFSearchPanel1->setActive(false);
    ui_->gtPDFSearchPanel1->hide();
}

void Tfrm_view_rel::FindWord(const QString& pValue) {
    ZoomTextEdit* display = ui_->redtSumario;
    const QTextCursor selection = display->textCursor();
    const std::optional<int> hit =
        findInDocument(*display->document(), selection.selectionStart(),
                       selection.selectionEnd() - selection.selectionStart(), pValue);
    if (hit) {
        ui_->lblFindTexto->hide();
        display->setFocus();
        QTextCursor found(display->document());
        found.setPosition(*hit);
        found.setPosition(*hit + static_cast<int>(pValue.size()), QTextCursor::KeepAnchor);
        display->setTextCursor(found);
        return;
    }
    QTextCursor top(display->document());
    top.setPosition(0);
    display->setTextCursor(top);

    // The blink is handed to the main thread by a short-lived thread. The thread keeps only
    // a guarded pointer, looked at on the main thread: a window closed in the meantime is
    // left alone.
    const QPointer<Tfrm_view_rel> window(this);
    QThread* thread = QThread::create([window] {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [window] {
                if (window) {
                    window->piscarAvisoNaoEncontrado();
                }
            },
            Qt::BlockingQueuedConnection);
    });
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
}

void Tfrm_view_rel::piscarAvisoNaoEncontrado() {
    // Show, pause, hide, pause, show: the label stays shown. Events run in the pauses, so
    // the window may go away: each step looks again.
    const QPointer<QLabel> label(ui_->lblFindTexto);
    const auto step = [&label](bool visible) {
        if (label) {
            label->setVisible(visible);
        }
        QCoreApplication::processEvents();
    };
    step(true);
    QThread::msleep(blinkPauseMs);
    step(false);
    QThread::msleep(blinkPauseMs);
    step(true);
}

void Tfrm_view_rel::showCaretPosition() {
    panels_[1]->setText(QString::number(ui_->redtSumario->caretLine() + 1));
    panels_[3]->setText(QString::number(ui_->redtSumario->caretColumn() + 1));
}

bool Tfrm_view_rel::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (watched == ui_->ribbonRow && type == QEvent::LayoutRequest) {
        // The ribbon is as high as its groups, with room for the sideways scroll bar.
        ui_->ribbonScroll->setFixedHeight(
            ui_->ribbonRow->sizeHint().height() +
            ui_->ribbonScroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    }
    if (watched == ui_->edtPesquisa && type == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            guardEvent([this] { FindWord(ui_->edtPesquisa->text()); });
        }
    } else if (watched == ui_->redtSumario &&
               (type == QEvent::KeyPress || type == QEvent::KeyRelease)) {
        guardEvent([this] { showCaretPosition(); });
    } else if (watched == ui_->redtSumario->viewport() && type == QEvent::MouseButtonRelease) {
        // After the text edit has moved the caret to the clicked place.
        QMetaObject::invokeMethod(
            this, [this] { guardEvent([this] { showCaretPosition(); }); }, Qt::QueuedConnection);
    }
    return QMainWindow::eventFilter(watched, event);
}
