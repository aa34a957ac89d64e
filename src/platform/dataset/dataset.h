#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

// An in-memory table of records, filled by a job and read by the report engine.
//
// Fields are declared in order before the first record: text fields have a width, blob fields
// hold bytes (a picture file, for example). Field names match regardless of the case of the
// letters a to z. Records keep the order in which they were posted; there is no index, filter
// or key.
//
// Text fields hold single-byte Windows-1252 text: a value is stored as that code page holds it,
// so a character the code page has no byte for is stored as '?', and a value longer than the
// field's width (counted in bytes, which is also characters) keeps its first `width`
// characters. An unset text field reads as the empty text, an unset blob as no bytes.
//
// Writing follows append / set fields / post: `append()` starts a new record, the setters fill
// it, `post()` stores it at the end. Appending while a record is pending posts that one first.
// Setting a field with no pending record, or naming a field that does not exist, throws Error.
class Dataset {
public:
    enum class FieldKind { Text, Blob };
    struct Field {
        QString name;
        FieldKind kind = FieldKind::Text;
        int width = 0; // characters (bytes); 0 for blobs
    };

    explicit Dataset(const QString& name);

    // The dataset's own name (for messages and the data module's look-ups).
    const QString& name() const { return name_; }

    // Declares the next field. Throws Error when the name is taken or a width is below 1, or
    // when records exist already.
    Dataset& addTextField(const QString& name, int width);
    Dataset& addBlobField(const QString& name);

    const std::vector<Field>& fields() const { return fields_; }
    // The position of a field in declaration order, or -1 when there is none of that name.
    int fieldIndex(const QString& name) const;
    // As fieldIndex, but throws Error naming the dataset and the field when there is none.
    int requireField(const QString& name) const;

    // Removes every record, and drops a pending one.
    void empty();
    // Starts a new record with every field unset (posting a pending one first).
    void append();
    // Sets a text field of the pending record, cut as described above. Throws Error for an
    // unknown field, a blob field or when no record is pending. Readers that fill many
    // records resolve each field once with requireField and set it by position.
    void setField(const QString& name, const QString& value);
    void setField(int field, const QString& value);
    // The same with the value as Windows-1252 bytes (cut to the width in bytes).
    void setFieldBytes(int field, QByteArrayView value);
    // Sets a blob field of the pending record. Same errors as setField, for a text field too.
    void setBlob(const QString& name, const QByteArray& bytes);
    // Loads a whole file into a blob field of the pending record. Throws Error when the file
    // cannot be read (the field is then left as it was).
    void loadBlobFromFile(const QString& name, const QString& path);
    // Unsets a field (text or blob) of the pending record.
    void clearField(const QString& name);
    // Stores the pending record after the others. Throws Error when none is pending.
    void post();
    bool hasPendingRecord() const { return pending_; }
    // A text field of the pending record as stored (cut to its width), before it is posted.
    // Throws Error for an unknown field, a blob field or when no record is pending.
    QString pendingText(int field) const;

    // Posted records only.
    int recordCount() const { return static_cast<int>(records_.size()); }
    // The value of field `field` (a fieldIndex) of record `record` (0-based, in post order).
    // Text reads of a blob give its bytes as Windows-1252 text; byte reads of a text field
    // give its Windows-1252 bytes. Both indexes must be valid (checked with Q_ASSERT).
    QString text(int record, int field) const;
    QByteArray bytes(int record, int field) const;
    // By name: throw Error for an unknown field.
    QString text(int record, const QString& field) const;
    QByteArray bytes(int record, const QString& field) const;

private:
    // Posted records lie in blocks of memory, each record as its text fields' Windows-1252
    // bytes one after another, preceded by where each field ends: one allocation per
    // thousands of records instead of one per value, and one byte per character. Blob
    // values, rare, are kept apart.
    struct Location {
        std::uint32_t block;
        std::uint32_t offset; // of the record's field ends in the block
    };

    // Throws Error unless a field of that name may still be declared.
    void requireNewField(const QString& name) const;
    int writableField(int field, FieldKind kind) const;
    // The stored bytes of text field `field` of a posted record.
    QByteArrayView storedBytes(int record, int field) const;
    char* allocateRecord(std::size_t size);

    QString name_;
    std::vector<Field> fields_;
    bool hasBlobFields_ = false;
    std::vector<Location> records_;
    std::vector<std::unique_ptr<char[]>> blocks_;
    std::size_t blockSize_ = 0;            // of the last block
    std::size_t blockUsed_ = 0;            // bytes taken in the last block
    std::vector<QList<QByteArray>> blobs_; // per posted record, when there are blob fields
    std::vector<QByteArray> pendingTexts_;
    QList<QByteArray> pendingBlobs_;
    bool pending_ = false;
};
