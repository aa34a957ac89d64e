#pragma once

#include <QString>
#include <vector>

namespace report {

// A text of a layout with its substitutions, split once when the layout is read so that
// the engine never re-parses a text per record.
//
// Substitutions: `${name}` a report parameter, `${link.field}` a field of a data link,
// `${page}` the page number, `${pages}` the page count. "$$" stands for a single '$'.
// A '$' not followed by '{' or '$' is literal text.
class TextTemplate {
public:
    struct Part {
        enum class Kind { Literal, Parameter, Field, Page, Pages };
        Kind kind = Kind::Literal;
        QString text;  // the literal, the parameter name, or the link name
        QString field; // the field name (Field only)
    };

    TextTemplate() = default;
    // Splits `source`. Throws Error (without position; the reader adds it) for an unclosed
    // "${" or an empty name.
    static TextTemplate parse(const QString& source);

    const std::vector<Part>& parts() const { return parts_; }
    const QString& source() const { return source_; }
    bool usesPageCount() const { return usesPages_; }
    bool isEmpty() const { return parts_.empty(); }

private:
    std::vector<Part> parts_;
    QString source_;
    bool usesPages_ = false;
};

} // namespace report
