/*
 * Writes a PDF through ObjectOutput. The constructor reserves object numbers for the catalogue,
 * the page-tree root and the shared resources first, so that page objects can refer to them long
 * before they are written. addPage writes each page's content stream and page object at once and
 * gathers the pages into leaf page lists of pagesPerLeaf, writing each list as it fills. Fonts and
 * pictures get their resource names on first use and are remembered in fonts_, fontOrder_ and
 * images_ until finish() writes them, then the tree's root, the catalogue and the optional
 * information dictionary, and commits through ObjectOutput::finish.
 */
#include "platform/pdf/document_writer.h"

#include "platform/pdf/base14_fonts.h"
#include "platform/pdf/content_stream.h"
#include "platform/system/error.h"

#include <zlib.h>

using namespace Qt::StringLiterals;

namespace pdf {

namespace {

// Pages per page list of the tree: readers keep arrays short (some to 8,191 entries).
constexpr std::size_t pagesPerLeaf = 1024;

// A PDF text string: plain bytes when the text is ASCII, else UTF-16 with its byte-order
// mark, as hexadecimal.
std::string textString(const QString& text) {
    // Any unit below 0x20 or from 0x7F up sends the whole text to the hexadecimal form;
    // "Relatório" does, for its 'ó' (0xF3).
    bool ascii = true;
    for (const QChar ch : text) {
        ascii = ascii && ch.unicode() >= 0x20 && ch.unicode() < 0x7F;
    }
    std::string out;
    if (ascii) {
        out += '(';
        for (const QChar ch : text) {
            const char c = static_cast<char>(ch.unicode());
            // Inside a literal string the parentheses and the backslash take a backslash before
            // them: "a(b)" is written "(a\(b\))".
            if (c == '(' || c == ')' || c == '\\') {
                out += '\\';
            }
            out += c;
        }
        out += ')';
        return out;
    }
    static constexpr char hex[] = "0123456789ABCDEF";
    out += "<FEFF";
    // Each UTF-16 unit becomes four hex digits, high nibble first: "é" (U+00E9) gives
    // "<FEFF00E9>". A character outside the BMP comes out as its two surrogate units.
    for (const QChar ch : text) {
        const char16_t unit = ch.unicode();
        for (const int shift : {12, 8, 4, 0}) {
            out += hex[(unit >> shift) & 0xF];
        }
    }
    out += '>';
    return out;
}

struct JpegHeader {
    int width = 0;
    int height = 0;
    int components = 0;
};

// Reads the frame header (SOFn) of a JPEG file; components 0 when there is none.
JpegHeader readJpegHeader(QByteArrayView jpeg) {
    const auto byte = [&](qsizetype at) { return static_cast<unsigned char>(jpeg[at]); };
    // A JPEG file starts with the SOI marker FF D8; anything else has no header to read.
    if (jpeg.size() < 4 || byte(0) != 0xFF || byte(1) != 0xD8) {
        return {};
    }
    qsizetype at = 2;
    // Four bytes are needed here: FF, the marker, and the two-byte segment length.
    while (at + 4 <= jpeg.size()) {
        if (byte(at) != 0xFF) {
            return {};
        }
        const unsigned char marker = byte(at + 1);
        if (marker == 0xFF) {
            ++at; // fill byte
            continue;
        }
        // The length is big-endian and counts its own two bytes, so the next marker is at `at + 2
        // + length`.
        const int length = byte(at + 2) << 8 | byte(at + 3);
        // SOF0 to SOF15 carry the frame header; C4, C8 and CC share that range but are other
        // segments.
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (at + 10 > jpeg.size()) {
                return {};
            }
            // After the marker and length come the precision (at + 4), the height (at + 5, + 6),
            // the width (at + 7, + 8) and the component count (at + 9), which is why ten bytes
            // from `at` must exist.
            return {byte(at + 7) << 8 | byte(at + 8), byte(at + 5) << 8 | byte(at + 6),
                    byte(at + 9)};
        }
        // A length below 2 cannot cover its own two bytes, and would not move `at` forward.
        if (marker == 0xD9 || marker == 0xDA || length < 2) {
            return {}; // the picture data began without a frame header
        }
        at += 2 + length;
    }
    return {};
}

std::string imageDictionary(int width, int height, const char* colourSpace) {
    std::string dictionary = "/Type /XObject /Subtype /Image /Width ";
    dictionary += std::to_string(width);
    dictionary += " /Height ";
    dictionary += std::to_string(height);
    dictionary += " /ColorSpace /";
    dictionary += colourSpace;
    dictionary += " /BitsPerComponent 8";
    return dictionary;
}

} // namespace

DocumentWriter::DocumentWriter(ReplacingFile& file, const Settings& settings)
    : out_(file), settings_(settings), catalog_(out_.reserve()), root_(out_.reserve()),
      resources_(out_.reserve()) {}

const char* DocumentWriter::font(int face) {
    // `face` indexes the 12-entry fonts_, so it must be 0 to 11. The name follows first use, not
    // the face: the first face asked for is F1 whatever its index.
    UsedFont& used = fonts_[static_cast<std::size_t>(face)];
    if (used.object == 0) {
        // Only the number is taken now; the font object is written in finish().
        used.object = out_.reserve();
        fontOrder_.push_back(face);
        used.name = "F" + std::to_string(fontOrder_.size());
    }
    return used.name.c_str();
}

std::string DocumentWriter::addJpegImage(QByteArrayView jpeg) {
    const JpegHeader header = readJpegHeader(jpeg);
    // A count of 0 (no frame header found) or any count but 1, 3 or 4 has no colour space here and
    // is refused below.
    const char* space = header.components == 1   ? "DeviceGray"
                        : header.components == 3 ? "DeviceRGB"
                        : header.components == 4 ? "DeviceCMYK"
                                                 : nullptr;
    if (space == nullptr || header.width <= 0 || header.height <= 0) {
        throw Error(u"Não foi possível colocar uma imagem no PDF: ela não é um arquivo JPEG."_s);
    }
    std::string dictionary = imageDictionary(header.width, header.height, space);
    if (header.components == 4) {
        // Four-component JPEGs are written inverted, as Adobe's programs make them.
        dictionary += " /Decode [1 0 1 0 1 0 1 0]";
    }
    dictionary += " /Filter /DCTDecode";
    const int number = out_.reserve();
    out_.writeStream(number, dictionary, jpeg);
    // JPEG and RGB pictures share one numbering, taken from images_, so names go X1, X2 ... in the
    // order pictures are added.
    std::string name = "X" + std::to_string(images_.size() + 1);
    images_.emplace_back(name, number);
    return name;
}

std::string DocumentWriter::addRgbImage(int width, int height, QByteArrayView rgb) {
    // The sizes must match exactly: 2 x 3 pixels need 18 bytes, no more, no fewer.
    if (width <= 0 || height <= 0 ||
        rgb.size() != static_cast<qsizetype>(width) * static_cast<qsizetype>(height) * 3) {
        throw Error(u"Não foi possível colocar uma imagem no PDF: %1 bytes não formam uma "
                    u"imagem RGB de %2 x %3 pixels."_s.arg(QString::number(rgb.size()),
                                                           QString::number(width),
                                                           QString::number(height)));
    }
    const int number = out_.reserve();
    out_.writeStream(number, imageDictionary(width, height, "DeviceRGB") + " /Filter /FlateDecode",
                     squeeze(rgb));
    std::string name = "X" + std::to_string(images_.size() + 1);
    images_.emplace_back(name, number);
    return name;
}

QByteArrayView DocumentWriter::squeeze(QByteArrayView data) {
    // compressBound gives the worst-case size; compress() then sets `size` to the length actually
    // produced.
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    squeezed_.resize(size);
    if (::compress(reinterpret_cast<Bytef*>(squeezed_.data()), &size,
                   reinterpret_cast<const Bytef*>(data.data()),
                   static_cast<uLong>(data.size())) != Z_OK) {
        throw Error(u"Não foi possível compactar o conteúdo do PDF."_s);
    }
    // The view points into squeezed_, so it holds only until the next squeeze(); each caller
    // writes it before compressing again.
    return QByteArrayView(squeezed_.data(), static_cast<qsizetype>(size));
}

void DocumentWriter::writeContent(int number, QByteArrayView content) {
    if (settings_.compress) {
        out_.writeStream(number, "/Filter /FlateDecode", squeeze(content));
    } else {
        out_.writeStream(number, {}, content);
    }
}

int DocumentWriter::addPage(double width, double height, QByteArrayView content, bool later) {
    // A leaf's number is reserved with its first page, so each page can name its /Parent before
    // the list itself is written.
    if (leaf_ == 0) {
        leaf_ = out_.reserve();
    }
    const int contents = out_.reserve();
    writeContent(contents, content);
    // Reserved before the page object so the page can name it; pages without it return 0.
    const int laterNumber = later ? out_.reserve() : 0;
    if (later) {
        later_.push_back(laterNumber);
    }
    const int page = out_.reserve();
    out_.begin(page);
    out_.append("<< /Type /Page /Parent ");
    out_.appendReference(leaf_);
    std::string box = " /MediaBox [0 0 ";
    ContentStream::appendNumber(box, width);
    box += ' ';
    ContentStream::appendNumber(box, height);
    box += "] /Resources ";
    out_.append(box);
    out_.appendReference(resources_);
    out_.append(" /Contents ");
    // With two streams /Contents is an array, read in order, so the later stream is drawn over the
    // first.
    if (later) {
        out_.append("[");
        out_.appendReference(contents);
        out_.append(" ");
        out_.appendReference(laterNumber);
        out_.append("]");
    } else {
        out_.appendReference(contents);
    }
    out_.append(" >>");
    out_.end();
    leafPages_.push_back(page);
    ++pageCount_;
    // A full leaf is written at once and leaf_ reset to 0: page 1025 reserves a second leaf.
    if (leafPages_.size() == pagesPerLeaf) {
        closeLeaf();
    }
    return laterNumber;
}

void DocumentWriter::writeLaterContent(int number, QByteArrayView content) {
    writeContent(number, content);
}

void DocumentWriter::writePageList(int number, int parent, const std::vector<int>& kids,
                                   int count) {
    out_.begin(number);
    out_.append("<< /Type /Pages");
    if (parent != 0) {
        out_.append(" /Parent ");
        out_.appendReference(parent);
    }
    out_.append(" /Kids [");
    for (std::size_t i = 0; i < kids.size(); ++i) {
        if (i > 0) {
            out_.append(" ");
        }
        out_.appendReference(kids[i]);
    }
    out_.append("] /Count ");
    out_.appendNumber(count);
    out_.append(" >>");
    out_.end();
}

void DocumentWriter::closeLeaf() {
    writePageList(leaf_, root_, leafPages_, static_cast<int>(leafPages_.size()));
    leaves_.push_back(leaf_);
    leaf_ = 0;
    leafPages_.clear();
}

void DocumentWriter::finish() {
    // The last leaf is usually partly filled. With no pages at all, leaves_ stays empty and the
    // root is written with no kids and a count of 0.
    if (!leafPages_.empty()) {
        closeLeaf();
    }
    // ObjectOutput::finish throws for any reserved object left unwritten, so later streams never
    // given are written empty here.
    for (const int number : later_) {
        if (!out_.isWritten(number)) {
            writeContent(number, {});
        }
    }
    for (const int face : fontOrder_) {
        const UsedFont& used = fonts_[static_cast<std::size_t>(face)];
        out_.begin(used.object);
        out_.append("<< /Type /Font /Subtype /Type1 /BaseFont /");
        out_.append(base14::face(face).name);
        out_.append(" /Encoding /WinAnsiEncoding >>");
        out_.end();
    }
    out_.begin(resources_);
    // The /Font dictionary is written even when empty; /XObject only when there are pictures.
    out_.append("<< /ProcSet [/PDF /Text /ImageB /ImageC /ImageI] /Font <<");
    for (const int face : fontOrder_) {
        const UsedFont& used = fonts_[static_cast<std::size_t>(face)];
        out_.append(" /");
        out_.append(used.name);
        out_.append(" ");
        out_.appendReference(used.object);
    }
    out_.append(" >>");
    if (!images_.empty()) {
        out_.append(" /XObject <<");
        for (const auto& [name, number] : images_) {
            out_.append(" /");
            out_.append(name);
            out_.append(" ");
            out_.appendReference(number);
        }
        out_.append(" >>");
    }
    out_.append(" >>");
    out_.end();

    // The root counts all pages of the document, across every leaf.
    writePageList(root_, 0, leaves_, pageCount_);

    out_.begin(catalog_);
    out_.append("<< /Type /Catalog /Pages ");
    out_.appendReference(root_);
    out_.append(" >>");
    out_.end();

    // Only when a setting has a value; otherwise `info` stays 0, which ObjectOutput::finish takes
    // as no /Info entry.
    int info = 0;
    if (!settings_.title.isEmpty() || !settings_.creator.isEmpty() ||
        !settings_.producer.isEmpty()) {
        info = out_.reserve();
        out_.begin(info);
        out_.append("<<");
        const auto entry = [&](const char* key, const QString& value) {
            if (!value.isEmpty()) {
                out_.append(" /");
                out_.append(key);
                out_.append(" ");
                out_.append(textString(value));
            }
        };
        entry("Title", settings_.title);
        // Creator and producer are bytes, read as Latin-1 before going through textString.
        entry("Creator", QString::fromLatin1(settings_.creator));
        entry("Producer", QString::fromLatin1(settings_.producer));
        out_.append(" >>");
        out_.end();
    }
    // This must come last: it writes the cross-reference table and trailer and commits the file.
    out_.finish(catalog_, info);
}

} // namespace pdf
