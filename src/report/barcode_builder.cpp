#include "report/barcode_builder.h"

#include "platform/system/error.h"
#include "platform/text/windows1252.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>
#include <zint.h>

using namespace Qt::StringLiterals;

namespace report {

namespace {

struct SymbolDeleter {
    void operator()(zint_symbol* symbol) const { ZBarcode_Delete(symbol); }
};

constexpr double mmPerInch = 25.4;
constexpr double dotTolerance = 1e-9;

int symbologyFor(BarcodeType type, const QString& value) {
    switch (type) {
    case BarcodeType::Ean13:
        return BARCODE_EANX;
    case BarcodeType::Ean13OrCode128:
        return isValidEan13(value) ? BARCODE_EANX : BARCODE_CODE128;
    case BarcodeType::Code128:
        break;
    }
    return BARCODE_CODE128;
}

// Where the bars go across: the left edge of the symbol (quiet zones included) and the width
// of one module, both in mm.
struct Across {
    double left = 0;
    double module = 0;
};

// Whole printer dots per module, the symbol centred in the box with its left edge on a dot
// (dots count from the page's left edge, where the printer's do).
Across onDots(const BarcodeElement& element, const QString& value, const Box& box, double modules) {
    const double dot = mmPerInch / element.dpi;
    int dots = static_cast<int>(std::floor(box.width / (modules * dot) + dotTolerance));
    if (element.maxModule > 0) {
        dots = std::min(dots, std::max(1, static_cast<int>(
                                              std::floor(element.maxModule / dot + dotTolerance))));
    }
    if (dots < 1) {
        throw Error(
            u"O código de barras \"%1\" precisa de %2 mm com um ponto da impressora por "
            u"largura de barra e não cabe na sua caixa de %3 mm de largura."_s.arg(
                value, QString::number(modules * dot, 'f', 1), QString::number(box.width, 'f', 1)));
    }
    const double module = dots * dot;
    const double centred = box.x + (box.width - modules * module) / 2;
    return {std::round(centred / dot) * dot, module};
}

// Why Zint refused a value, in Portuguese (its own text is English).
QString refusalOf(int code) {
    static constexpr std::pair<int, const char16_t*> reasons[] = {
        {ZINT_ERROR_TOO_LONG,
         u"o código tem um comprimento que este tipo de código de barras não aceita"},
        {ZINT_ERROR_INVALID_DATA,
         u"o código tem caracteres que este tipo de código de barras não aceita"},
        {ZINT_ERROR_INVALID_CHECK, u"o dígito verificador está errado"},
        {ZINT_ERROR_MEMORY, u"memória insuficiente"},
    };
    for (const auto& [known, text] : reasons) {
        if (known == code) {
            return QString::fromUtf16(text);
        }
    }
    return u"erro %1 da biblioteca de códigos de barras"_s.arg(code);
}

// One piece of the line under the bars, centred over the modules from `from` to `to` of the
// symbol (quiet zones included); no span: centred in the box.
struct CaptionPiece {
    QString text;
    double from = 0;
    double to = 0;
};

// The line under the bars. Always the value as the list wrote it, from our own text: Zint's
// copy reads the bytes 0x80 to 0x9F as Latin-1 control characters and loses "€", "Š"...
// An EAN-13 (its digits, the check digit Zint completed included, are plain ASCII) prints in
// its usual grouping: the first digit left of the start guard, then six digits under each
// half of the bars. `barsStart` is the module where the start guard begins.
std::vector<CaptionPiece> captionOf(int symbology, const QString& value, const char* zintText,
                                    double barsStart) {
    const QString digits = QString::fromLatin1(zintText);
    const bool ean13 =
        symbology == BARCODE_EANX && digits.size() == 13 &&
        std::all_of(digits.begin(), digits.end(), [](QChar c) { return c.isDigit(); });
    if (!ean13) {
        return {{value}};
    }
    // Modules of an EAN-13 from its start guard: guard 3, six digits of 7, centre guard 5,
    // six digits of 7, end guard 3.
    return {{digits.left(1), barsStart - 8, barsStart - 1},
            {digits.mid(1, 6), barsStart + 3, barsStart + 45},
            {digits.mid(7, 6), barsStart + 50, barsStart + 92}};
}

} // namespace

bool isValidEan13(const QString& value) {
    if (value.size() != 13) {
        return false;
    }
    int sum = 0;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const char16_t c = value[i].unicode();
        if (c < u'0' || c > u'9') {
            return false;
        }
        // Weights 1, 3, 1, 3... over the first twelve digits; the check digit completes the
        // sum to a multiple of ten.
        sum += (c - u'0') * (i == 12 ? 1 : (i % 2 == 0 ? 1 : 3));
    }
    return sum % 10 == 0;
}

void appendBarcode(const BarcodeElement& element, const QString& value, const Box& box,
                   const FontMetrics& metrics, std::vector<PageOp>& out) {
    if (value.isEmpty()) {
        return;
    }
    const std::unique_ptr<zint_symbol, SymbolDeleter> symbol(ZBarcode_Create());
    if (!symbol) {
        throw Error(u"Não foi possível iniciar a biblioteca de códigos de barras."_s);
    }
    symbol->symbology = symbologyFor(element.type, value);
    // The text is drawn here, in a PDF font, under bars that fill the rest of the box.
    symbol->show_hrt = 0;
    symbol->input_mode = DATA_MODE;
    // One unit of the vector output is one module.
    symbol->scale = 0.5F;
    if (element.dpi > 0) {
        // The symbol carries its quiet zones: a box sized for it leaves them clear.
        symbol->output_options |= BARCODE_QUIET_ZONES;
    }
    const QByteArray data = windows1252::encode(value);
    const int encoded =
        ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char*>(data.constData()),
                        static_cast<int>(data.size()));
    const int drawn = encoded >= ZINT_ERROR ? encoded : ZBarcode_Buffer_Vector(symbol.get(), 0);
    if (drawn >= ZINT_ERROR || symbol->vector == nullptr) {
        throw Error(u"Não foi possível gerar o código de barras \"%1\": %2."_s.arg(
            value, refusalOf(drawn >= ZINT_ERROR ? drawn : ZINT_ERROR_MEMORY)));
    }
    const zint_vector& vector = *symbol->vector;

    Font font;
    font.sizePt = element.textSizePt;
    double barsStart = vector.width;
    for (const zint_vector_rect* rect = vector.rectangles; rect != nullptr; rect = rect->next) {
        barsStart = std::min(barsStart, static_cast<double>(rect->x));
    }
    const std::vector<CaptionPiece> caption =
        captionOf(symbol->symbology, value, reinterpret_cast<const char*>(symbol->text), barsStart);
    const bool withText = element.showText;
    const double textHeight = withText ? std::min(metrics.lineHeight(font), box.height / 2) : 0;
    const double barsHeight = box.height - textHeight;
    if (vector.width <= 0 || vector.height <= 0 || barsHeight <= 0) {
        return;
    }
    const Across across = element.dpi > 0 ? onDots(element, value, box, vector.width)
                                          : Across{box.x, box.width / vector.width};
    const double sx = across.module;
    const double sy = barsHeight / vector.height;
    for (const zint_vector_rect* rect = vector.rectangles; rect != nullptr; rect = rect->next) {
        RectOp bar;
        bar.box = {across.left + rect->x * sx, box.y + rect->y * sy, rect->width * sx,
                   rect->height * sy};
        bar.strokeWidthPt = 0;
        bar.fill = element.color;
        out.emplace_back(bar);
    }
    if (withText) {
        const double baseline =
            std::min(box.y + barsHeight + 0.3 * font.sizePt * mmPerPt + metrics.ascent(font),
                     box.y + box.height);
        for (const CaptionPiece& piece : caption) {
            TextOp text;
            text.font = font;
            text.color = element.color;
            text.text = piece.text;
            const double width = metrics.width(font, piece.text);
            text.x = piece.to > piece.from
                         ? across.left + (piece.from + piece.to) / 2 * sx - width / 2
                         : box.x + (box.width - width) / 2;
            text.baseline = baseline;
            out.emplace_back(std::move(text));
        }
    }
}

} // namespace report
