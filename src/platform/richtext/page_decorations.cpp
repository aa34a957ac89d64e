/*
 * Collects what a text layout paints other than text by giving the layout a device of its own
 * resolution and huge size. The device's engine turns each rectangle, line, polygon and path into
 * filled areas and stroke segments appended to the caller's vector. Of the painter's state it
 * tracks only the transform, brush and pen, and it maps every shape through that transform itself.
 */
#include "platform/richtext/page_decorations.h"

#include "platform/richtext/layout_device.h"

#include <QAbstractTextDocumentLayout>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QTextDocument>
#include <cmath>

namespace {

// Keeps solid fills and pen strokes, in device coordinates (the painter's transform applied).
class RecordingEngine : public QPaintEngine {
public:
    // Claiming every feature lets the painter pass shapes untransformed, with its transform as
    // state, which is why fill and stroke map through transform_.
    explicit RecordingEngine(std::vector<Decoration>& out)
        : QPaintEngine(QPaintEngine::AllFeatures), out_(out) {}

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }

    void updateState(const QPaintEngineState& changed) override {
        const QPaintEngine::DirtyFlags flags = changed.state();
        if (flags & DirtyTransform) {
            transform_ = changed.transform();
        }
        if (flags & DirtyBrush) {
            brush_ = changed.brush();
        }
        if (flags & DirtyPen) {
            pen_ = changed.pen();
        }
    }

    // Each rectangle is recorded as an area when the brush is solid, and as closed outline
    // segments when the pen draws.
    void drawRects(const QRectF* rects, int count) override {
        for (int i = 0; i < count; ++i) {
            fill(QPolygonF(rects[i]));
            stroke(QPolygonF(rects[i]), true);
        }
    }
    void drawLines(const QLineF* lines, int count) override {
        for (int i = 0; i < count; ++i) {
            stroke(QPolygonF{lines[i].p1(), lines[i].p2()}, false);
        }
    }
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override {
        QPolygonF polygon;
        for (int i = 0; i < count; ++i) {
            polygon.append(points[i]);
        }
        if (mode != PolylineMode) {
            fill(polygon);
        }
        stroke(polygon, mode != PolylineMode);
    }
    void drawPath(const QPainterPath& path) override {
        // The path's own conversions flatten curves into polygons; subpaths are stroked open.
        if (brush_.style() == Qt::SolidPattern) {
            for (const QPolygonF& polygon : path.toFillPolygons()) {
                fill(polygon);
            }
        }
        if (pen_.style() != Qt::NoPen) {
            for (const QPolygonF& polygon : path.toSubpathPolygons()) {
                stroke(polygon, false);
            }
        }
    }
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawTextItem(const QPointF&, const QTextItem&) override {} // text is placed elsewhere

private:
    void fill(const QPolygonF& polygon) {
        if (brush_.style() != Qt::SolidPattern || brush_.color().alpha() == 0) {
            return;
        }
        Decoration decoration;
        decoration.area = transform_.map(polygon);
        decoration.colour = brush_.color();
        out_.push_back(decoration);
    }
    void stroke(const QPolygonF& polygon, bool closed) {
        if (pen_.style() == Qt::NoPen || pen_.brush().style() != Qt::SolidPattern) {
            return;
        }
        // The square root of the determinant is the transform's mean scale. Scaling by 2 each way
        // gives determinant 4 and factor 2, so a 1.5-wide pen records width 3. A cosmetic or
        // zero-width pen counts as 1 before scaling.
        const double scale = std::sqrt(std::abs(transform_.determinant()));
        const double width = (pen_.isCosmetic() ? 1.0 : std::max(pen_.widthF(), 1.0)) * scale;
        const qsizetype points = polygon.size();
        // When closed, the modulo adds the segment from the last point back to the first: a
        // triangle gives three segments closed and two open.
        for (qsizetype i = 0; i + 1 < points + (closed ? 1 : 0); ++i) {
            Decoration decoration;
            decoration.line = transform_.map(QLineF(polygon[i], polygon[(i + 1) % points]));
            decoration.width = width;
            decoration.colour = pen_.color();
            out_.push_back(decoration);
        }
    }

    std::vector<Decoration>& out_;
    QTransform transform_;
    QBrush brush_;
    QPen pen_;
};

// A device as large as a document can be, at the resolution of `like`.
class RecordingDevice : public QPaintDevice {
public:
    // The resolution is that of the layout's own device (96 dpi when it has none), so the layout
    // draws at the resolution it laid out at.
    RecordingDevice(std::vector<Decoration>& out, const QPaintDevice* like)
        : engine_(out), dpi_(like != nullptr ? like->logicalDpiY() : 96) {}
    QPaintEngine* paintEngine() const override { return &engine_; }

protected:
    int metric(PaintDeviceMetric metric) const override {
        // A side of 1<<30 dots keeps any position the layout draws inside the device.
        return resolutionMetric(metric, dpi_, 1 << 30);
    }

private:
    mutable RecordingEngine engine_;
    int dpi_;
};

} // namespace

std::vector<Decoration> PageDecorations::record(const QTextDocument& document, const QRectF& clip) {
    std::vector<Decoration> decorations;
    RecordingDevice device(decorations, document.documentLayout()->paintDevice());
    QPainter painter(&device);
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = clip;
    // The painter has no transform of its own here, so recorded coordinates are the layout's.
    // end() finishes painting before the vector is returned.
    document.documentLayout()->draw(&painter, context);
    painter.end();
    return decorations;
}
