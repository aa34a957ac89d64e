#include "platform/system/journal.h"

#include "platform/system/error.h"
#include "platform/system/system_reason.h"

#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <atomic>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace journal {

namespace {

std::atomic_bool noDisplay{false};

} // namespace

QString path() {
    return qEnvironmentVariable("VUZUVEVA_JOURNAL");
}

bool active() {
    return !path().isEmpty() || noDisplay.load();
}

void runWithoutDisplay() {
    noDisplay.store(true);
}

bool withoutDisplay() {
    return noDisplay.load();
}

bool onStandardError() {
    return noDisplay.load() && path().isEmpty();
}

QString formatLine(const QString& kind, const QString& text) {
    QString escaped = text;
    escaped.replace(u'\r', u"\\r"_s).replace(u'\n', u"\\n"_s);
    return kind + u'\t' + escaped;
}

void append(const QString& kind, const QString& text) {
    static QMutex mutex;
    const QMutexLocker lock(&mutex);
    if (onStandardError()) {
        const QByteArray line = (formatLine(kind, text) + u'\n').toUtf8();
        std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stderr);
        std::fflush(stderr);
        return;
    }
    QFile file(path());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        throw Error(u"Não foi possível gravar o registro da execução \"%1\": %2"_s.arg(
            path(), systemReason(file.errorString())));
    }
    file.write((formatLine(kind, text) + u'\n').toUtf8());
}

} // namespace journal
