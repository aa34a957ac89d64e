/*
 * Stores records of text and binary fields. Text values are Windows-1252 bytes packed into large
 * blocks, and binary values are kept per record in a separate list. Fields are declared first,
 * before any record exists or is pending. Each record is then opened by append, filled through the
 * setters, and stored by post or by the next append. A stored record holds one 32-bit end offset
 * per field followed by the field bytes, which storedBytes slices back for text and bytes.
 */
#include "platform/dataset/dataset.h"

#include "platform/system/error.h"
#include "platform/system/system_reason.h"
#include "platform/text/text_rules.h"
#include "platform/text/windows1252.h"

#include <QFile>
#include <algorithm>
#include <cstring>

using namespace Qt::StringLiterals;

namespace {

// Record blocks start small (most datasets hold a record or a few) and double up to a size
// at which their number no longer matters.
constexpr std::size_t firstBlockSize = 4096;
// Block sizes double from 4096 to 8192 and so on, up to 1048576 bytes. A record larger than the
// current size gets a block of its own size.
constexpr std::size_t largestBlockSize = std::size_t{1} << 20;

// Field names match regardless of the case of the letters a to z only.
bool sameFieldName(QStringView a, QStringView b) {
    // Only the letters a to z are folded, so "Nome" equals "NOME", but accented letters must match
    // exactly.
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
    // The width is the most characters or bytes a value keeps; the setters cut longer values to
    // it.
    if (width < 1) {
        throw Error(u"O campo %1 do conjunto de dados %2 precisa de largura de pelo menos 1."_s.arg(
            name, name_));
    }
    requireNewField(name);
    fields_.push_back({name, FieldKind::Text, width});
    return *this;
}

Dataset& Dataset::addBlobField(const QString& name) {
    requireNewField(name);
    fields_.push_back({name, FieldKind::Blob, 0});
    // This tells append and post to keep a blob list for each record. Datasets with no blob fields
    // store none.
    hasBlobFields_ = true;
    return *this;
}

void Dataset::requireNewField(const QString& name) const {
    // Stored records hold one offset per field, and a pending record's value lists were sized to
    // the old field count, so a field added later would misread both.
    if (fieldIndex(name) >= 0 || !records_.empty() || pending_) {
        throw Error(
            u"O campo %1 não pode ser acrescentado ao conjunto de dados %2."_s.arg(name, name_));
    }
}

int Dataset::fieldIndex(const QString& name) const {
    const auto found = std::find_if(fields_.begin(), fields_.end(), [&](const Field& field) {
        return sameFieldName(field.name, name);
    });
    // The first field whose name matches wins; -1 means no field has that name.
    return found == fields_.end() ? -1 : static_cast<int>(found - fields_.begin());
}

int Dataset::requireField(const QString& name) const {
    const int index = fieldIndex(name);
    if (index < 0) {
        throw Error(u"%1: Campo '%2' não encontrado"_s.arg(name_, name));
    }
    return index;
}

// Any pending record is dropped without being stored. The fields and the capacity of the pending
// text buffers stay, so the dataset can be refilled at once.
void Dataset::empty() {
    records_.clear();
    blocks_.clear();
    blockSize_ = 0;
    blockUsed_ = 0;
    blobs_.clear();
    pending_ = false;
}

void Dataset::append() {
    if (pending_) {
        // A record still pending is stored first, so two appends in a row store the first record.
        post();
    }
    if (pendingTexts_.size() == fields_.size()) {
        // With an unchanged field count the buffers are reused and keep their capacity.
        for (QByteArray& value : pendingTexts_) {
            value.truncate(0); // keeps its room for the next value
        }
    } else {
        pendingTexts_.assign(fields_.size(), QByteArray());
    }
    pendingBlobs_.clear();
    if (hasBlobFields_) {
        // One empty value per field, indexed by field number, although only the blob fields are
        // ever written.
        pendingBlobs_.resize(static_cast<qsizetype>(fields_.size()));
    }
    pending_ = true;
}

int Dataset::writableField(int field, FieldKind kind) const {
    // The checks run in this order: range, then kind, then whether a record is pending. On success
    // the index comes back unchanged.
    if (field < 0 || field >= static_cast<int>(fields_.size())) {
        throw Error(
            u"%1: Índice de campo %2 fora do intervalo"_s.arg(name_, QString::number(field)));
    }
    const Field& f = fields_[static_cast<std::size_t>(field)];
    if (f.kind != kind) {
        throw Error(u"%1: O campo '%2' não é um campo %3"_s.arg(
            name_, f.name, kind == FieldKind::Text ? u"de texto"_s : u"binário"_s));
    }
    if (!pending_) {
        throw Error(u"%1: O conjunto de dados não está em modo de edição ou inclusão"_s.arg(name_));
    }
    return field;
}

void Dataset::setField(const QString& name, const QString& value) {
    setField(requireField(name), value);
}

void Dataset::setField(int field, const QString& value) {
    const auto index = static_cast<std::size_t>(writableField(field, FieldKind::Text));
    // One byte a character: the first `width` characters are the first `width` bytes.
    pendingTexts_[index] = windows1252::encode(QStringView(value).left(fields_[index].width));
}

void Dataset::setFieldBytes(int field, QByteArrayView value) {
    const auto index = static_cast<std::size_t>(writableField(field, FieldKind::Text));
    // The same cut as setField but counted in bytes: with width 3, "ABCDE" stores "ABC", and
    // shorter values keep their length.
    value = value.first(std::min<qsizetype>(value.size(), fields_[index].width));
    // Into the room the field's last value had: a reader filling thousands of records
    // allocates nothing per value.
    QByteArray& stored = pendingTexts_[index];
    stored.resize(value.size());
    // The copy is skipped for an empty value, whose data pointer may be null.
    if (!value.isEmpty()) {
        std::memcpy(stored.data(), value.data(), static_cast<std::size_t>(value.size()));
    }
}

QString Dataset::pendingText(int field) const {
    // This reads back the value not yet posted and throws like the setters when no record is
    // pending.
    return windows1252::decode(
        pendingTexts_[static_cast<std::size_t>(writableField(field, FieldKind::Text))]);
}

void Dataset::setBlob(const QString& name, const QByteArray& bytes) {
    const int index = writableField(requireField(name), FieldKind::Blob);
    // Blob values are stored whole, with no width cut.
    pendingBlobs_[index] = bytes;
}

void Dataset::loadBlobFromFile(const QString& name, const QString& path) {
    const int index = writableField(requireField(name), FieldKind::Blob);
    QFile file(path);
    // When the file cannot be opened, the exception leaves the pending blob as it was.
    if (!file.open(QIODevice::ReadOnly)) {
        throw Error(u"Não foi possível abrir o arquivo \"%1\". %2"_s.arg(
            path, systemReason(file.errorString())));
    }
    pendingBlobs_[index] = file.readAll();
}

void Dataset::clearField(const QString& name) {
    const int index = requireField(name);
    // clearField accepts both kinds of field, so it checks the pending state itself instead of
    // using writableField with a single kind.
    if (!pending_) {
        throw Error(u"%1: O conjunto de dados não está em modo de edição ou inclusão"_s.arg(name_));
    }
    if (fields_[static_cast<std::size_t>(index)].kind == FieldKind::Blob) {
        pendingBlobs_[index].clear();
    } else {
        pendingTexts_[static_cast<std::size_t>(index)].clear();
    }
}

char* Dataset::allocateRecord(std::size_t size) {
    // A record always lies whole inside one block. For example, with 4000 of 4096 bytes used, a
    // 200-byte record opens a new 8192-byte block and leaves the old block's tail unused.
    if (blocks_.empty() || blockUsed_ + size > blockSize_) {
        const std::size_t next =
            blocks_.empty() ? firstBlockSize : std::min(blockSize_ * 2, largestBlockSize);
        blockSize_ = std::max(next, size);
        // The bytes start uninitialised; post writes every byte of the record, offsets and data,
        // before anything reads them.
        blocks_.push_back(std::make_unique_for_overwrite<char[]>(blockSize_));
        blockUsed_ = 0;
    }
    records_.push_back(
        {static_cast<std::uint32_t>(blocks_.size() - 1), static_cast<std::uint32_t>(blockUsed_)});
    char* at = blocks_.back().get() + blockUsed_;
    blockUsed_ += size;
    return at;
}

void Dataset::post() {
    if (!pending_) {
        throw Error(u"%1: O conjunto de dados não está em modo de edição ou inclusão"_s.arg(name_));
    }
    // For example, the fields "AB" and "XYZ" give the offsets 2 and 5 (8 bytes) followed by
    // "ABXYZ", 13 bytes in all.
    const std::size_t count = fields_.size();
    std::size_t textBytes = 0;
    for (const QByteArray& value : pendingTexts_) {
        textBytes += static_cast<std::size_t>(value.size());
    }
    char* const record = allocateRecord(count * sizeof(std::uint32_t) + textBytes);
    char* const data = record + count * sizeof(std::uint32_t);
    std::uint32_t end = 0;
    for (std::size_t f = 0; f < count; ++f) {
        const QByteArray& value = pendingTexts_[f];
        std::memcpy(data + end, value.constData(), static_cast<std::size_t>(value.size()));
        end += static_cast<std::uint32_t>(value.size());
        // Each field's end offset is written after its bytes are copied, through memcpy because
        // the record's offset inside the block need not be aligned for a 32-bit value.
        std::memcpy(record + f * sizeof end, &end, sizeof end);
    }
    if (hasBlobFields_) {
        // blobs_ grows by one entry per posted record, parallel to records_, because blob fields
        // can only be declared before the first record.
        blobs_.push_back(std::move(pendingBlobs_));
        pendingBlobs_ = {};
    }
    // From here on the setters throw until the next append.
    pending_ = false;
}

QByteArrayView Dataset::storedBytes(int record, int field) const {
    const Location at = records_[static_cast<std::size_t>(record)];
    const char* const base = blocks_[at.block].get() + at.offset;
    const auto f = static_cast<std::size_t>(field);
    std::uint32_t begin = 0;
    std::uint32_t end = 0;
    // A field runs from the previous field's end offset (0 for the first field) to its own. In the
    // example, field 1 runs from 2 to 5 and reads "XYZ". No bounds are checked here.
    if (f > 0) {
        std::memcpy(&begin, base + (f - 1) * sizeof begin, sizeof begin);
    }
    std::memcpy(&end, base + f * sizeof end, sizeof end);
    return QByteArrayView(base + fields_.size() * sizeof end + begin, end - begin);
}

QString Dataset::text(int record, int field) const {
    Q_ASSERT(record >= 0 && record < recordCount());
    Q_ASSERT(field >= 0 && field < static_cast<int>(fields_.size()));
    // The blob list is indexed by record and then by field number, matching how append sized it.
    if (fields_[static_cast<std::size_t>(field)].kind == FieldKind::Blob) {
        return windows1252::decode(blobs_[static_cast<std::size_t>(record)][field]);
    }
    return windows1252::decode(storedBytes(record, field));
}

QByteArray Dataset::bytes(int record, int field) const {
    Q_ASSERT(record >= 0 && record < recordCount());
    Q_ASSERT(field >= 0 && field < static_cast<int>(fields_.size()));
    if (fields_[static_cast<std::size_t>(field)].kind == FieldKind::Blob) {
        return blobs_[static_cast<std::size_t>(record)][field];
    }
    return storedBytes(record, field).toByteArray();
}

QString Dataset::text(int record, const QString& field) const {
    // The named forms throw when no field has that name, while the index forms only assert their
    // ranges.
    return text(record, requireField(field));
}

QByteArray Dataset::bytes(int record, const QString& field) const {
    return bytes(record, requireField(field));
}
