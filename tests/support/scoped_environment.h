#pragma once

#include <QByteArray>
#include <optional>
#include <vector>

// Environment variables changed for one scope: set() and unset() change the process's
// environment at once, and the destructor puts every variable back as it was before the
// first change (its earlier value, or not set), also when a test ends early on a failed
// assertion. Variables are restored in the reverse order of their first change.
//
//   ScopedEnvironment environment;
//   environment.set("WINEPREFIX", prefix.path().toLocal8Bit());
class ScopedEnvironment {
public:
    ScopedEnvironment() = default;
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

    void set(const char* name, const QByteArray& value);
    void unset(const char* name);

private:
    void remember(const char* name);

    struct Earlier {
        QByteArray name;
        std::optional<QByteArray> value; // nothing: the variable was not set
    };
    std::vector<Earlier> earlier_;
};
