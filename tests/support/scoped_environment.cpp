#include "support/scoped_environment.h"

#include <QtGlobal>
#include <algorithm>

ScopedEnvironment::~ScopedEnvironment() {
    for (auto it = earlier_.rbegin(); it != earlier_.rend(); ++it) {
        if (it->value) {
            qputenv(it->name.constData(), *it->value);
        } else {
            qunsetenv(it->name.constData());
        }
    }
}

void ScopedEnvironment::set(const char* name, const QByteArray& value) {
    remember(name);
    qputenv(name, value);
}

void ScopedEnvironment::unset(const char* name) {
    remember(name);
    qunsetenv(name);
}

void ScopedEnvironment::remember(const char* name) {
    const bool known = std::any_of(earlier_.begin(), earlier_.end(),
                                   [&](const Earlier& e) { return e.name == name; });
    if (known) {
        return;
    }
    Earlier earlier{QByteArray(name), std::nullopt};
    if (qEnvironmentVariableIsSet(name)) {
        earlier.value = qgetenv(name);
    }
    earlier_.push_back(std::move(earlier));
}
