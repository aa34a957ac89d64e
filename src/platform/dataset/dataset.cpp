#include "platform/dataset/dataset.h"

#include "platform/system/error.h"
#include "platform/text/text_rules.h"
#include "platform/text/windows1252.h"

#include <QFile>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The text as a single-byte field of `width` holds it: its first `width` characters, each
// one byte of the code page. Text that fits is kept as it is, without a copy.
QString storedText(const QString& value, int width) {
    const QStringView kept = QStringView(value).left(width);
    if (windows1252::canEncode(kept)) {
        return kept.size() == value.size() ? value : kept.toString();
    }
    return windows1252::decode(windows1252::encode(kept));
}

// Field names match regardless of the case of the letters a to z only.
bool sameFieldName(QStringView a, QStringView b) {
    if (a.size() != b.size()) {
        return false;
    }
    const auto upper = [](char16_t ch) {
        return ch >= u'a' && ch <= u'z' ? static_cast<char16_t>(ch - (u'a' - u'A')) : ch;
    };
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (upper(a[i].unicode()) != upper(b[i].unicode())) {
            return false;
        }
    }
    return true;
}

} // namespace

Dataset::Dataset(const QString& name) : name_(name) {}

Dataset& Dataset::addTextField(const QString& name, int width) {
    if (width < 1) {
        throw Error(u"Field %1 of dataset %2 needs a width of at least 1."_s.arg(name, name_));
    }
    if (fieldIndex(name) >= 0 || !records_.empty() || pending_) {
        throw Error(u"Field %1 cannot be added to dataset %2."_s.arg(name, name_));
    }
    fields_.push_back({name, FieldKind::Text, width});
    return *this;
}

Dataset& Dataset::addBlobField(const QString& name) {
    if (fieldIndex(name) >= 0 || !records_.empty() || pending_) {
        throw Error(u"Field %1 cannot be added to dataset %2."_s.arg(name, name_));
    }
    fields_.push_back({name, FieldKind::Blob, 0});
    hasBlobFields_ = true;
    return *this;
}

int Dataset::fieldIndex(const QString& name) const {
    const auto found = std::find_if(fields_.begin(), fields_.end(), [&](const Field& field) {
        return sameFieldName(field.name, name);
    });
    return found == fields_.end() ? -1 : static_cast<int>(found - fields_.begin());
}

int Dataset::requireField(const QString& name) const {
    const int index = fieldIndex(name);
    if (index < 0) {
        throw Error(u"%1: Field '%2' not found"_s.arg(name_, name));
    }
    return index;
}

void Dataset::empty() {
    records_.clear();
    pending_ = false;
}

Dataset::Record Dataset::blankRecord() const {
    Record record;
    record.texts.resize(static_cast<qsizetype>(fields_.size()));
    if (hasBlobFields_) {
        record.blobs.resize(static_cast<qsizetype>(fields_.size()));
    }
    return record;
}

void Dataset::append() {
    if (pending_) {
        post();
    }
    pendingRecord_ = blankRecord();
    pending_ = true;
}

int Dataset::writableField(int field, FieldKind kind) const {
    if (field < 0 || field >= static_cast<int>(fields_.size())) {
        throw Error(u"%1: Field index %2 out of range"_s.arg(name_, QString::number(field)));
    }
    const Field& f = fields_[static_cast<std::size_t>(field)];
    if (f.kind != kind) {
        throw Error(u"%1: Field '%2' is not a %3 field"_s.arg(
            name_, f.name, kind == FieldKind::Text ? u"text"_s : u"blob"_s));
    }
    if (!pending_) {
        throw Error(u"%1: Dataset not in edit or insert mode"_s.arg(name_));
    }
    return field;
}

void Dataset::setField(const QString& name, const QString& value) {
    setField(requireField(name), value);
}

void Dataset::setField(int field, const QString& value) {
    const int index = writableField(field, FieldKind::Text);
    pendingRecord_.texts[index] = storedText(value, fields_[static_cast<std::size_t>(index)].width);
}

QString Dataset::pendingText(int field) const {
    return pendingRecord_.texts[writableField(field, FieldKind::Text)];
}

void Dataset::setBlob(const QString& name, const QByteArray& bytes) {
    const int index = writableField(requireField(name), FieldKind::Blob);
    pendingRecord_.blobs[index] = bytes;
}

void Dataset::loadBlobFromFile(const QString& name, const QString& path) {
    const int index = writableField(requireField(name), FieldKind::Blob);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw Error(u"Cannot open file \"%1\". %2"_s.arg(path, file.errorString()));
    }
    pendingRecord_.blobs[index] = file.readAll();
}

void Dataset::clearField(const QString& name) {
    const int index = requireField(name);
    if (!pending_) {
        throw Error(u"%1: Dataset not in edit or insert mode"_s.arg(name_));
    }
    if (fields_[static_cast<std::size_t>(index)].kind == FieldKind::Blob) {
        pendingRecord_.blobs[index].clear();
    } else {
        pendingRecord_.texts[index].clear();
    }
}

void Dataset::post() {
    if (!pending_) {
        throw Error(u"%1: Dataset not in edit or insert mode"_s.arg(name_));
    }
    records_.push_back(std::move(pendingRecord_));
    pendingRecord_ = {};
    pending_ = false;
}

QString Dataset::text(int record, int field) const {
    Q_ASSERT(record >= 0 && record < recordCount());
    Q_ASSERT(field >= 0 && field < static_cast<int>(fields_.size()));
    const Record& r = records_[static_cast<std::size_t>(record)];
    if (fields_[static_cast<std::size_t>(field)].kind == FieldKind::Blob) {
        return windows1252::decode(r.blobs[field]);
    }
    return r.texts[field];
}

QByteArray Dataset::bytes(int record, int field) const {
    Q_ASSERT(record >= 0 && record < recordCount());
    Q_ASSERT(field >= 0 && field < static_cast<int>(fields_.size()));
    const Record& r = records_[static_cast<std::size_t>(record)];
    if (fields_[static_cast<std::size_t>(field)].kind == FieldKind::Blob) {
        return r.blobs[field];
    }
    return windows1252::encode(r.texts[field]);
}

QString Dataset::text(int record, const QString& field) const {
    return text(record, requireField(field));
}

QByteArray Dataset::bytes(int record, const QString& field) const {
    return bytes(record, requireField(field));
}
