#include "platform/system/journal.h"

#include "platform/system/error.h"
#include "platform/system/system_reason.h"

#include <QFile>
#include <QMutex>
#include <QMutexLocker>

using namespace Qt::StringLiterals;

namespace journal {

QString path() {
    return qEnvironmentVariable("VUZUVEVA_JOURNAL");
}

bool active() {
    return !path().isEmpty();
}

QString formatLine(const QString& kind, const QString& text) {
    QString escaped = text;
    escaped.replace(u'\r', u"\\r"_s).replace(u'\n', u"\\n"_s);
    return kind + u'\t' + escaped;
}

void append(const QString& kind, const QString& text) {
    static QMutex mutex;
    const QMutexLocker lock(&mutex);
    QFile file(path());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        throw Error(u"Não foi possível gravar o registro da execução \"%1\": %2"_s.arg(
            path(), systemReason(file.errorString())));
    }
    file.write((formatLine(kind, text) + u'\n').toUtf8());
}

} // namespace journal
