#pragma once

#include <QTextBlock>
#include <QTextEdit>
#include <memory>
#include <vector>

// A read-only rich-text view with a zoom in percent that scales everything in it, explicit
// font sizes included, as a rich edit control's zoom does: the document is laid out for a
// resolution of 96 dots per inch times the zoom, so a 12-point font is 16 pixels high at
// 100 percent and 32 at 200, and lines wrap at the view's width. Qt's own font-size zoom
// (Ctrl with the mouse wheel) is switched off, so the zoom changes only through setZoom.
// Tab leaders (TabLeaders), which the layout does not draw, are drawn over the text.
class ZoomTextEdit : public QTextEdit {
    Q_OBJECT

public:
    // The zooms the view can show: from 1/64 to 64 times the real size.
    static constexpr int minimumZoom = 2;    // percent
    static constexpr int maximumZoom = 6400; // percent

    explicit ZoomTextEdit(QWidget* parent = nullptr);
    ~ZoomTextEdit() override;

    int zoom() const { return zoom_; }
    // Sets the zoom in percent. A value the view cannot show (outside minimumZoom to
    // maximumZoom, zero and less included) leaves the zoom unchanged and answers false.
    bool setZoom(int percent);
    // Lays the document out again at the current zoom; call after its content was replaced
    // from outside.
    void applyZoom();

    // The caret's line, zero-based, counting display lines (a paragraph wrapped over several
    // lines counts as several), and its column in that line, zero-based. The caret is the
    // end of the selection.
    int caretLine() const;
    int caretColumn() const;

protected:
    void wheelEvent(QWheelEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    class ScaledDevice;
    std::unique_ptr<ScaledDevice> device_;
    int zoom_ = 100;
    // The blocks with tab leaders, found again when the document changes.
    std::vector<QTextBlock> leaderBlocks_;
    const QTextDocument* leaderDocument_ = nullptr;
    int leaderRevision_ = -1;
};
