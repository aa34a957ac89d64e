// The floor for writing promissory notes to PDF: a plain program that writes the same PDF the
// tool writes, with nothing else to do. It takes a PDF the tool wrote (uncompressed) as its
// pattern: everything before the first page (the logo picture) is copied, and every page is
// the first page's drawing with that page's note numbers written in and every number
// formatted again; then the page objects, the page tree, the cross-reference table and the
// trailer, through stdio with a 256 KiB buffer. No layout, no data set, no INI file.
//
//   pdf_floor <pattern.pdf> <pages> <notes> <out.pdf>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct Piece {
    std::string literal; // written as it is, before the number
    bool hasNumber = false;
    double number = 0;
};

// Cuts the drawing into literal runs and the numbers between them (outside strings).
std::vector<Piece> cut(const std::string& drawing) {
    std::vector<Piece> pieces(1);
    bool inString = false;
    for (std::size_t i = 0; i < drawing.size(); ++i) {
        const char c = drawing[i];
        const bool starts =
            !inString && (c == '-' || c == '.' || (c >= '0' && c <= '9')) &&
            (i == 0 || drawing[i - 1] == ' ' || drawing[i - 1] == '\n' || drawing[i - 1] == '[');
        if (starts) {
            std::size_t end = i;
            while (end < drawing.size() && (drawing[end] == '-' || drawing[end] == '.' ||
                                            (drawing[end] >= '0' && drawing[end] <= '9'))) {
                ++end;
            }
            pieces.back().hasNumber = true;
            pieces.back().number = std::strtod(drawing.substr(i, end - i).c_str(), nullptr);
            pieces.emplace_back();
            i = end - 1;
            continue;
        }
        if (c == '(' && !inString) {
            inString = true;
        } else if (c == ')' && inString && drawing[i - 1] != '\\') {
            inString = false;
        }
        pieces.back().literal += c;
    }
    return pieces;
}

class Output {
public:
    explicit Output(const char* path) : file_(std::fopen(path, "wb")) {
        if (file_ == nullptr) {
            std::perror(path);
            std::exit(1);
        }
        std::setvbuf(file_, nullptr, _IOFBF, 256 * 1024);
    }
    void write(const char* data, std::size_t size) {
        std::fwrite(data, 1, size, file_);
        offset_ += size;
    }
    void write(const std::string& text) { write(text.data(), text.size()); }
    void begin(int number) {
        if (offsets_.size() <= static_cast<std::size_t>(number)) {
            offsets_.resize(static_cast<std::size_t>(number) + 1);
        }
        offsets_[static_cast<std::size_t>(number)] = offset_;
        write(std::to_string(number) + " 0 obj\n");
    }
    void finish(int root) {
        const unsigned long long table = offset_;
        write("xref\n0 " + std::to_string(offsets_.size()) + "\n0000000000 65535 f \n");
        char entry[32];
        for (std::size_t n = 1; n < offsets_.size(); ++n) {
            std::snprintf(entry, sizeof entry, "%010llu 00000 n \n", offsets_[n]);
            write(entry, 20);
        }
        write("trailer\n<< /Size " + std::to_string(offsets_.size()) + " /Root " +
              std::to_string(root) + " 0 R >>\nstartxref\n" + std::to_string(table) + "\n%%EOF\n");
        std::fclose(file_);
    }

private:
    std::FILE* file_;
    unsigned long long offset_ = 0;
    std::vector<unsigned long long> offsets_;
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: pdf_floor <pattern.pdf> <pages> <notes> <out.pdf>\n");
        return 2;
    }
    // The pattern's beginning: its pictures and first page lie in the first megabyte.
    std::ifstream in(argv[1], std::ios::binary);
    std::string pattern(1 << 20, '\0');
    in.read(pattern.data(), static_cast<std::streamsize>(pattern.size()));
    pattern.resize(static_cast<std::size_t>(in.gcount()));
    const int pages = std::atoi(argv[2]);
    const int notes = std::atoi(argv[3]);
    // The first page's drawing: the first stream with nothing but its length.
    const std::size_t head = pattern.find(" 0 obj\n<< /Length ");
    const std::size_t objectStart = pattern.rfind('\n', head) + 1;
    const std::size_t start = pattern.find("stream\n", head) + 7;
    const std::size_t end = pattern.find("\nendstream", start);
    if (head == std::string::npos || end == std::string::npos) {
        std::fprintf(stderr, "no page drawing in %s\n", argv[1]);
        return 1;
    }
    const std::vector<Piece> pieces = cut(pattern.substr(start, end - start));
    // Where the first page's note numbers ("000001/") are, to write each page's own.
    const std::string suffix = "/" + std::to_string(notes) + ")";

    Output out(argv[4]);
    out.write(pattern.data(), objectStart); // header and the logo picture, as written
    int next = 10;                          // above the pattern's own, which are copied with it
    const int catalog = next++;
    const int root = next++;
    const int resources = 3;
    std::vector<int> kids;
    kids.reserve(static_cast<std::size_t>(pages));
    std::string drawing;
    char number[32];
    int note = 0;
    for (int page = 0; page < pages; ++page) {
        drawing.clear();
        for (const Piece& piece : pieces) {
            std::size_t at = 0;
            std::size_t found;
            // Each note number of the pattern becomes the next note's.
            while ((found = piece.literal.find(suffix, at)) != std::string::npos && found >= 6) {
                drawing.append(piece.literal, at, found - 6 - at);
                std::snprintf(number, sizeof number, "%06d", ++note % 1000000);
                drawing += number;
                at = found;
            }
            drawing.append(piece.literal, at, std::string::npos);
            if (piece.hasNumber) {
                const auto result = std::to_chars(number, number + sizeof number, piece.number);
                drawing.append(number, static_cast<std::size_t>(result.ptr - number));
            }
        }
        const int content = next++;
        out.begin(content);
        out.write("<< /Length " + std::to_string(drawing.size()) + " >>\nstream\n");
        out.write(drawing);
        out.write("\nendstream\nendobj\n");
        const int pageObject = next++;
        out.begin(pageObject);
        out.write("<< /Type /Page /Parent " + std::to_string(root) +
                  " 0 R /MediaBox [0 0 595.27559 841.88976] /Resources " +
                  std::to_string(resources) + " 0 R /Contents " + std::to_string(content) +
                  " 0 R >>\nendobj\n");
        kids.push_back(pageObject);
    }
    out.begin(root);
    out.write("<< /Type /Pages /Count " + std::to_string(pages) + " /Kids [");
    for (const int kid : kids) {
        out.write(std::to_string(kid) + " 0 R ");
    }
    out.write("] >>\nendobj\n");
    out.begin(catalog);
    out.write("<< /Type /Catalog /Pages " + std::to_string(root) + " 0 R >>\nendobj\n");
    out.finish(catalog);
    return 0;
}
