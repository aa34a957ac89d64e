#include "windows/zoom_text_edit.h"

#include "platform/richtext/layout_device.h"
#include "platform/richtext/tab_leaders.h"

#include <QAbstractTextDocumentLayout>
#include <QPaintDevice>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QWheelEvent>
#include <cmath>

namespace {

constexpr int designDpi = 96;

} // namespace

// A device that only answers a resolution: the document's layout measures fonts for it.
class ZoomTextEdit::ScaledDevice : public QPaintDevice {
public:
    int dpi = designDpi;

    QPaintEngine* paintEngine() const override { return nullptr; }

protected:
    int metric(PaintDeviceMetric metric) const override {
        return resolutionMetric(metric, dpi, 10000);
    }
};

ZoomTextEdit::ZoomTextEdit(QWidget* parent)
    : QTextEdit(parent), device_(std::make_unique<ScaledDevice>()) {
    setReadOnly(true);
    // The caret stays visible and movable in a read-only view, as the user reads with it.
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setLineWrapMode(QTextEdit::WidgetWidth);
    applyZoom();
}

ZoomTextEdit::~ZoomTextEdit() {
    // The layout must not keep a device that is going away.
    document()->documentLayout()->setPaintDevice(nullptr);
}

bool ZoomTextEdit::setZoom(int percent) {
    if (percent < minimumZoom || percent > maximumZoom) {
        return false;
    }
    zoom_ = percent;
    applyZoom();
    return true;
}

void ZoomTextEdit::applyZoom() {
    device_->dpi = std::max(1, static_cast<int>(std::lround(designDpi * zoom_ / 100.0)));
    QTextDocument* doc = document();
    doc->documentLayout()->setPaintDevice(device_.get());
    doc->markContentsDirty(0, doc->characterCount());
    ensureCursorVisible();
    viewport()->update();
}

int ZoomTextEdit::caretLine() const {
    const QTextDocument* doc = document();
    const int position = textCursor().selectionEnd();
    const QTextBlock caretBlock = doc->findBlock(position);
    // Lays the text out up to the caret, so that wrapped lines are counted.
    doc->documentLayout()->blockBoundingRect(caretBlock);
    int line = 0;
    for (QTextBlock block = doc->begin(); block.isValid() && block != caretBlock;
         block = block.next()) {
        line += std::max(1, block.layout()->lineCount());
    }
    const QTextLine caretLine =
        caretBlock.layout()->lineForTextPosition(position - caretBlock.position());
    return line + (caretLine.isValid() ? caretLine.lineNumber() : 0);
}

int ZoomTextEdit::caretColumn() const {
    const QTextDocument* doc = document();
    const int position = textCursor().selectionEnd();
    const QTextBlock block = doc->findBlock(position);
    doc->documentLayout()->blockBoundingRect(block);
    const QTextLine line = block.layout()->lineForTextPosition(position - block.position());
    const int lineStart = block.position() + (line.isValid() ? line.textStart() : 0);
    return position - lineStart;
}

void ZoomTextEdit::wheelEvent(QWheelEvent* event) {
    if (event->modifiers() & Qt::ControlModifier) {
        // Scrolls as without Ctrl: the base class would change the font size instead.
        QWheelEvent plain(event->position(), event->globalPosition(), event->pixelDelta(),
                          event->angleDelta(), event->buttons(),
                          event->modifiers() & ~Qt::ControlModifier, event->phase(),
                          event->inverted(), event->source());
        QTextEdit::wheelEvent(&plain);
        event->setAccepted(plain.isAccepted());
        return;
    }
    QTextEdit::wheelEvent(event);
}

void ZoomTextEdit::paintEvent(QPaintEvent* event) {
    QTextEdit::paintEvent(event);
    const QTextDocument* shown = document();
    if (shown != leaderDocument_ || shown->revision() != leaderRevision_) {
        leaderBlocks_ = TabLeaders::blocksWithLeaders(*shown);
        leaderDocument_ = shown;
        leaderRevision_ = shown->revision();
    }
    if (leaderBlocks_.empty()) {
        return;
    }
    QPainter painter(viewport());
    // The document is drawn shifted by the scroll bars' positions, as QTextEdit draws it.
    const QPointF offset(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
    painter.translate(offset);
    TabLeaders::paint(painter, *shown, leaderBlocks_, QRectF(event->rect()).translated(-offset));
}
