#include "platform/report/barcode_builder.h"

#include "platform/system/error.h"
#include "platform/text/windows1252.h"

#include <memory>
#include <zint.h>

using namespace Qt::StringLiterals;

namespace report {

namespace {

struct SymbolDeleter {
    void operator()(zint_symbol* symbol) const { ZBarcode_Delete(symbol); }
};

constexpr double mmPerPt = 25.4 / 72.0;

} // namespace

void appendBarcode(const BarcodeElement& element, const QString& value, const Box& box,
                   const FontMetrics& metrics, std::vector<PageOp>& out) {
    if (value.isEmpty()) {
        return;
    }
    const std::unique_ptr<zint_symbol, SymbolDeleter> symbol(ZBarcode_Create());
    if (!symbol) {
        throw Error(u"The bar code library could not start."_s);
    }
    symbol->symbology = element.type == BarcodeType::Ean13 ? BARCODE_EANX : BARCODE_CODE128;
    // The text is drawn here, in a PDF font, under bars that fill the rest of the box.
    symbol->show_hrt = 0;
    symbol->input_mode = DATA_MODE;
    const QByteArray data = windows1252::encode(value);
    const int encoded =
        ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char*>(data.constData()),
                        static_cast<int>(data.size()));
    if (encoded >= ZINT_ERROR || ZBarcode_Buffer_Vector(symbol.get(), 0) >= ZINT_ERROR ||
        symbol->vector == nullptr) {
        throw Error(u"The bar code \"%1\" cannot be made: %2"_s.arg(
            value, QString::fromUtf8(symbol->errtxt)));
    }
    const zint_vector& vector = *symbol->vector;

    Font font;
    font.sizePt = element.textSizePt;
    // Zint fills `text` with the value as printed (an EAN-13 with its check digit).
    const QString caption = QString::fromUtf8(reinterpret_cast<const char*>(symbol->text));
    const bool withText = element.showText && !caption.isEmpty();
    const double textHeight = withText ? std::min(metrics.lineHeight(font), box.height / 2) : 0;
    const double barsHeight = box.height - textHeight;
    if (vector.width <= 0 || vector.height <= 0 || barsHeight <= 0) {
        return;
    }
    const double sx = box.width / vector.width;
    const double sy = barsHeight / vector.height;
    for (const zint_vector_rect* rect = vector.rectangles; rect != nullptr; rect = rect->next) {
        RectOp bar;
        bar.box = {box.x + rect->x * sx, box.y + rect->y * sy, rect->width * sx, rect->height * sy};
        bar.strokeWidthPt = 0;
        bar.fill = element.color;
        out.emplace_back(bar);
    }
    if (withText) {
        TextOp text;
        text.font = font;
        text.color = element.color;
        text.text = caption;
        text.x = box.x + (box.width - metrics.width(font, caption)) / 2;
        text.baseline = box.y + barsHeight + 0.3 * font.sizePt * mmPerPt + metrics.ascent(font);
        if (text.baseline > box.y + box.height) {
            text.baseline = box.y + box.height;
        }
        out.emplace_back(std::move(text));
    }
}

} // namespace report
