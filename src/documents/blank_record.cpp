#include "documents/blank_record.h"

#include "platform/dataset/dataset.h"

void fillBlankRecord(Dataset& dataset, const QStringList& fields) {
    dataset.empty();
    dataset.append();
    for (const QString& field : fields) {
        dataset.setField(field, QString());
    }
    dataset.post();
}
