/*
 * Copies numbered INI sections into dataset records. Field positions are resolved once, then each
 * section reported by forEachNumberedSection becomes one appended, posted record whose fields take
 * the raw bytes of the matching keys.
 */
#include "documents/numbered_records.h"

#include "platform/dataset/dataset.h"
#include "platform/ini/ini_file.h"

#include <vector>

void appendNumberedRecords(const IniFile& ini, const QString& prefix, Dataset& dataset,
                           const QStringList& keys, const QStringList& fields) {
    // keys[i] pairs with fields[i], and a size mismatch is caught only in debug builds.
    Q_ASSERT(keys.size() == fields.size());
    std::vector<int> positions;
    positions.reserve(static_cast<std::size_t>(fields.size()));
    for (const QString& field : fields) {
        positions.push_back(dataset.requireField(field));
    }
    ini.forEachNumberedSection(prefix, [&](const QString& section) {
        dataset.append();
        for (qsizetype i = 0; i < keys.size(); ++i) {
            // Bytes as the file holds them: the dataset keeps Windows-1252 bytes too.
            dataset.setFieldBytes(positions[static_cast<std::size_t>(i)],
                                  ini.readBytes(section, keys[i]));
        }
        dataset.post();
    });
}
