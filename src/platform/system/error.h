#pragma once

#include <QString>
#include <stdexcept>

// The one exception type of the tool. Its text is what the user or the status line gets.
class Error : public std::runtime_error {
public:
    explicit Error(const QString& text) : std::runtime_error(text.toStdString()), text_(text) {}
    const QString& text() const noexcept { return text_; }

private:
    QString text_;
};

// The message of any exception as text (our Error keeps its own; others are UTF-8).
inline QString messageOf(const std::exception& e) {
    if (const auto* error = dynamic_cast<const Error*>(&e)) {
        return error->text();
    }
    return QString::fromUtf8(e.what());
}
