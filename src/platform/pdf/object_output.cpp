#include "platform/pdf/object_output.h"

#include "platform/system/error.h"

#include <charconv>

using namespace Qt::StringLiterals;

namespace pdf {

namespace {

// Blocks handed to the file at once: large enough that the system calls cost nothing next
// to the copying.
constexpr std::size_t blockSize = 256 * 1024;

} // namespace

ObjectOutput::ObjectOutput(ReplacingFile& file) : file_(file) {
    buffer_.reserve(blockSize);
    offsets_.push_back(0); // object 0 heads the list of free objects
    // The second line's bytes above 127 tell transfer programs that the file is binary.
    // Version 1.3, as before: nothing here needs a later one.
    append("%PDF-1.3\n%\xE2\xE3\xCF\xD3\n");
}

int ObjectOutput::reserve() {
    offsets_.push_back(0);
    return static_cast<int>(offsets_.size() - 1);
}

void ObjectOutput::begin(int number) {
    offsets_[static_cast<std::size_t>(number)] = size();
    appendNumber(number);
    append(" 0 obj\n");
}

void ObjectOutput::writeStream(int number, std::string_view dictionary, QByteArrayView data) {
    begin(number);
    append("<<");
    if (!dictionary.empty()) {
        append(" ");
        append(dictionary);
    }
    append(" /Length ");
    appendNumber(data.size());
    append(" >>\nstream\n");
    appendBytes(data);
    append("\nendstream");
    end();
}

void ObjectOutput::append(std::string_view text) {
    if (buffer_.size() + text.size() > blockSize) {
        flush();
        if (text.size() >= blockSize) {
            // A large piece goes straight to the file instead of through the buffer.
            file_.write(text.data(), static_cast<qint64>(text.size()));
            written_ += text.size();
            return;
        }
    }
    buffer_.append(text);
}

void ObjectOutput::appendNumber(long long value) {
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    append(std::string_view(digits, static_cast<std::size_t>(result.ptr - digits)));
}

void ObjectOutput::appendReference(int number) {
    appendNumber(number);
    append(" 0 R");
}

void ObjectOutput::flush() {
    if (!buffer_.empty()) {
        file_.write(buffer_.data(), static_cast<qint64>(buffer_.size()));
        written_ += buffer_.size();
        buffer_.clear();
    }
}

void ObjectOutput::finish(int root, int info) {
    const std::uint64_t table = size();
    append("xref\n0 ");
    appendNumber(static_cast<long long>(offsets_.size()));
    append("\n0000000000 65535 f \n");
    for (std::size_t number = 1; number < offsets_.size(); ++number) {
        if (offsets_[number] == 0) {
            throw Error(u"O PDF de \"%1\" ficou incompleto: o objeto %2 não foi escrito."_s.arg(
                file_.shownName(), QString::number(number)));
        }
        // Each entry is exactly 20 bytes: ten digits of offset, generation, "n", blank, LF.
        char entry[21] = "0000000000 00000 n \n";
        std::uint64_t offset = offsets_[number];
        for (int digit = 9; digit >= 0 && offset > 0; --digit) {
            entry[digit] = static_cast<char>('0' + offset % 10);
            offset /= 10;
        }
        append(std::string_view(entry, 20));
    }
    append("trailer\n<< /Size ");
    appendNumber(static_cast<long long>(offsets_.size()));
    append(" /Root ");
    appendReference(root);
    if (info != 0) {
        append(" /Info ");
        appendReference(info);
    }
    append(" >>\nstartxref\n");
    appendNumber(static_cast<long long>(table));
    append("\n%%EOF\n");
    flush();
    file_.commit();
}

} // namespace pdf
