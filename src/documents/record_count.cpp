#include "documents/record_count.h"

#include "platform/system/error.h"

using namespace Qt::StringLiterals;

int boundedRecordCount(int count, const QString& key) {
    if (count > maxRecordCount) {
        throw Error(
            u"A quantidade pedida em %1 (%2) passa do limite de 1.000.000 registros."_s.arg(key)
                .arg(count));
    }
    return count;
}
