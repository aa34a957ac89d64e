#pragma once

#include "platform/system/replacing_file.h"

#include <QByteArrayView>
#include <QString>
#include <cstdint>
#include <string>
#include <vector>

namespace pdf {

// The file layer of a PDF being written front to back: numbered objects appended as they are
// made, and at the end the cross-reference table that gives each object's offset, and the
// trailer. Only the offsets stay in memory (8 bytes an object).
//
// The bytes go through a large buffer to a ReplacingFile, so that the target is replaced
// only by a complete file (nothing is left under a visible name when the run stops before
// finish()). Every write may throw the ReplacingFile's Error (a full disk, with the system's
// reason, naming the file).
class ObjectOutput {
public:
    // Writes into `file` (not owned; it must outlive this), starting with the header.
    explicit ObjectOutput(ReplacingFile& file);

    // A number for an object written later (or now, with begin()).
    int reserve();
    // Starts object `number` ("N 0 obj"): its offset is where this is written. Then append
    // its value and end() it.
    void begin(int number);
    void end() { append("\nendobj\n"); }
    // A stream object: `dictionary` holds the entries besides /Length ("/Filter
    // /FlateDecode"), written between "<<" and ">>".
    void writeStream(int number, std::string_view dictionary, QByteArrayView data);

    void append(std::string_view text);
    void appendBytes(QByteArrayView bytes) {
        append(std::string_view(bytes.data(), static_cast<std::size_t>(bytes.size())));
    }
    void appendNumber(long long value);
    // "N 0 R".
    void appendReference(int number);

    // Writes the cross-reference table and the trailer naming `root` and `info` (0: none),
    // and puts the file in place of the target. Throws Error when an object reserved was
    // never written (a fault of the caller) or the file cannot be written.
    void finish(int root, int info);

    bool isWritten(int number) const { return offsets_[static_cast<std::size_t>(number)] != 0; }
    std::uint64_t size() const { return written_ + buffer_.size(); }

private:
    void flush();

    ReplacingFile& file_;
    std::string buffer_;
    std::uint64_t written_ = 0;          // bytes already handed to the file
    std::vector<std::uint64_t> offsets_; // by object number; 0: not written yet
};

} // namespace pdf
