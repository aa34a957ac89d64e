#include "platform/dataset/dataset.h"
#include "platform/system/error.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

Dataset promissoryNotes() {
    Dataset dataset(u"cds_promiss"_s);
    dataset.addTextField(u"numero"_s, 20).addTextField(u"vencimento"_s, 10);
    return dataset;
}

} // namespace

TEST(Dataset, TextIsStoredAsASingleByteFieldOfItsWidthHoldsIt) {
    struct Case {
        QString value;
        int width;
        QString stored;
    };
    const Case cases[] = {
        {u"1234567890123456789012345"_s, 20, u"12345678901234567890"_s},
        {u"exact"_s, 5, u"exact"_s},
        {u"ação é"_s, 3, u"açã"_s},     // accented letters are one byte each
        {u"€ 10,00"_s, 2, u"€ "_s},     // so is the euro sign of the code page
        {u"a\u4E2Db"_s, 10, u"a?b"_s},  // no byte for it: stored as '?'
        {u"l1\rl2"_s, 10, u"l1\rl2"_s}, // a carriage return is kept
        {QString(), 4, QString()},
    };
    for (const Case& c : cases) {
        Dataset dataset(u"d"_s);
        dataset.addTextField(u"f"_s, c.width);
        dataset.append();
        dataset.setField(u"f"_s, c.value);
        dataset.post();
        EXPECT_EQ(dataset.text(0, 0), c.stored) << c.value.toStdString();
    }
}

TEST(Dataset, RecordsKeepTheirOrderAndUnsetFieldsReadEmpty) {
    Dataset dataset = promissoryNotes();
    for (const QString& number : {u"1"_s, u"2"_s}) {
        dataset.append();
        dataset.setField(u"NUMERO"_s, number); // names match regardless of case
        dataset.post();
    }
    dataset.append();
    dataset.setField(dataset.requireField(u"Numero"_s), u"3"_s); // or by position
    dataset.post();
    ASSERT_EQ(dataset.recordCount(), 3);
    EXPECT_EQ(dataset.text(0, u"numero"_s), u"1"_s);
    EXPECT_EQ(dataset.text(2, u"numero"_s), u"3"_s);
    EXPECT_EQ(dataset.text(1, u"vencimento"_s), QString());

    // Appending while a record is pending stores that one first.
    dataset.append();
    dataset.setField(u"numero"_s, u"4"_s);
    dataset.append();
    dataset.post();
    EXPECT_EQ(dataset.recordCount(), 5);
    EXPECT_EQ(dataset.text(3, u"numero"_s), u"4"_s);

    dataset.empty();
    EXPECT_EQ(dataset.recordCount(), 0);
    EXPECT_FALSE(dataset.hasPendingRecord());
}

TEST(Dataset, UnknownFieldsAndMisuseThrow) {
    Dataset dataset = promissoryNotes();
    dataset.append();
    try {
        dataset.setField(u"valor_total"_s, u"1"_s);
        FAIL() << "no error for an unknown field";
    } catch (const Error& error) {
        EXPECT_TRUE(error.text().contains(u"valor_total"_s));
        EXPECT_TRUE(error.text().contains(u"cds_promiss"_s));
    }
    EXPECT_THROW(dataset.clearField(u"nada"_s), Error);
    EXPECT_THROW(dataset.setBlob(u"numero"_s, "x"), Error); // a text field
    EXPECT_THROW(dataset.setField(2, u"1"_s), Error);       // by a position there is not
    EXPECT_THROW(dataset.setField(-1, u"1"_s), Error);
    dataset.post();
    EXPECT_THROW(dataset.text(0, u"nada"_s), Error);
    EXPECT_THROW(dataset.setField(u"numero"_s, u"1"_s), Error); // nothing pending
    EXPECT_THROW(dataset.post(), Error);
    EXPECT_THROW(dataset.addTextField(u"extra"_s, 5), Error); // records exist
}

TEST(Dataset, BlobFieldsHoldFileBytesAndClear) {
    const TempFolder folder;
    const QByteArray picture("BM\x00\x01\xFF", 5);
    const QString path = folder.write(u"logo.bmp"_s, picture);
    Dataset logo(u"cds_logo"_s);
    logo.addBlobField(u"logo_empresa"_s);

    logo.append();
    logo.loadBlobFromFile(u"logo_empresa"_s, path);
    logo.post();
    EXPECT_EQ(logo.bytes(0, u"logo_empresa"_s), picture);

    logo.append();
    logo.loadBlobFromFile(u"logo_empresa"_s, path);
    logo.clearField(u"logo_empresa"_s);
    EXPECT_THROW(logo.loadBlobFromFile(u"logo_empresa"_s, folder.file(u"missing.bmp"_s)), Error);
    logo.post();
    EXPECT_TRUE(logo.bytes(1, 0).isEmpty());
}

// Records lie in blocks of memory that grow as records come; a record wider than a block
// gets one of its own. Every value reads back from wherever it lies.
TEST(Dataset, ThousandsOfRecordsOfEveryLengthReadBackWhole) {
    Dataset dataset(u"d"_s);
    dataset.addTextField(u"numero"_s, 10).addTextField(u"texto"_s, 20000);
    const auto text = [](int n) {
        return QString(n % 97 == 0 ? 6000 + n % 1000 : n % 50, QChar(u'a' + n % 26));
    };
    constexpr int count = 20000;
    for (int n = 0; n < count; ++n) {
        dataset.append();
        dataset.setField(0, QString::number(n));
        dataset.setField(1, text(n));
        dataset.post();
    }
    ASSERT_EQ(dataset.recordCount(), count);
    for (int n = 0; n < count; ++n) {
        ASSERT_EQ(dataset.text(n, 0), QString::number(n));
        ASSERT_EQ(dataset.text(n, 1), text(n)) << n;
    }
    EXPECT_EQ(dataset.bytes(count - 1, 1), text(count - 1).toLatin1());
}
