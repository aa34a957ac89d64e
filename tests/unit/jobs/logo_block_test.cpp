/*
 * Checks logo_block::load and loadUnchanged writing into cds_logo. load appends one of three
 * records: the file's bytes when the path counts as a bitmap, a converted bitmap also written to
 * l.bmp, or an empty field when conversion fails. It adds nothing when the file is missing.
 * BmpMatch decides whether the ".bmp" extension of the path is matched in any case. loadUnchanged
 * empties the dataset first and stores whatever bytes the file holds.
 */
#include "job_fixture.h"

#include "documents/logo_block.h"

#include <QFile>

using namespace Qt::StringLiterals;
using logo_block::BmpMatch;

namespace {

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Whether a case writes a JPEG picture, a BMP picture, non-picture text, or nothing.
enum class Kind { Jpeg, Bitmap, Text, Missing };

struct LogoCase {
    const char* name;
    QString fileName; // where the picture lies (under the current directory)
    QString logoPath; // as the INI file names it
    Kind kind;
    BmpMatch match;
    // NoRecord: nothing appended. EmptyField: a record with an empty blob. FileItself: the blob
    // equals the file and no l.bmp is written. Converted: the blob is a bitmap identical to l.bmp.
    enum { NoRecord, EmptyField, FileItself, Converted } expected;
};

} // namespace

using LogoBlock = JobFixture;

TEST_F(LogoBlock, LoadsConvertsOrClearsByExtensionAndContent) {
    // Under ExactCase a ".BMP" path is not taken as a bitmap, so conversion is tried and fails. A
    // "marca.bmp" path still finds Marca.BMP and stores it as is, so the lookup ignores case while
    // the extension as written decides.
    const LogoCase cases[] = {
        {"jpeg converted", u"logo.jpg"_s, u"logo.jpg"_s, Kind::Jpeg, BmpMatch::AnyCase,
         LogoCase::Converted},
        {"jpeg converted, exact rule", u"logo.JPG"_s, u"logo.JPG"_s, Kind::Jpeg,
         BmpMatch::ExactCase, LogoCase::Converted},
        {"capital BMP, any case", u"logo.BMP"_s, u"logo.BMP"_s, Kind::Bitmap, BmpMatch::AnyCase,
         LogoCase::FileItself},
        {"capital BMP, exact: conversion fails", u"logo.BMP"_s, u"logo.BMP"_s, Kind::Bitmap,
         BmpMatch::ExactCase, LogoCase::EmptyField},
        {"small bmp, exact", u"logo.bmp"_s, u"logo.bmp"_s, Kind::Bitmap, BmpMatch::ExactCase,
         LogoCase::FileItself},
        {"text file named .jpg", u"texto.jpg"_s, u"texto.jpg"_s, Kind::Text, BmpMatch::AnyCase,
         LogoCase::EmptyField},
        {"Windows separators", u"img/logo.jpg"_s, u".\\img\\logo.jpg"_s, Kind::Jpeg,
         BmpMatch::AnyCase, LogoCase::Converted},
        {"names in another letter case", u"FOTOS/Marca.JPG"_s, u".\\fotos\\marca.jpg"_s, Kind::Jpeg,
         BmpMatch::AnyCase, LogoCase::Converted},
        {"extension as written decides, exact", u"Marca.BMP"_s, u"marca.bmp"_s, Kind::Bitmap,
         BmpMatch::ExactCase, LogoCase::FileItself},
        {"missing file", u"falta.jpg"_s, u"falta.jpg"_s, Kind::Missing, BmpMatch::AnyCase,
         LogoCase::NoRecord},
        {"empty path", u""_s, u""_s, Kind::Missing, BmpMatch::ExactCase, LogoCase::NoRecord},
    };
    for (const LogoCase& c : cases) {
        SCOPED_TRACE(c.name);
        // load appends, and a stale l.bmp from an earlier case could let a Converted or FileItself
        // check pass wrongly, so both are reset for each case.
        dm().cds_logo.empty();
        QFile::remove(file(u"l.bmp"_s));
        switch (c.kind) {
        case Kind::Jpeg:
            writePicture(c.fileName, "JPEG");
            break;
        case Kind::Bitmap:
            writePicture(c.fileName, "BMP");
            break;
        case Kind::Text:
            writeBytes(c.fileName, "not a picture\r\n");
            break;
        case Kind::Missing:
            break;
        }

        logo_block::load(dm().cds_logo, c.logoPath, c.match);

        const Dataset& logos = dm().cds_logo;
        if (c.expected == LogoCase::NoRecord) {
            EXPECT_EQ(logos.recordCount(), 0);
            continue;
        }
        ASSERT_EQ(logos.recordCount(), 1);
        const QByteArray blob = logos.bytes(0, u"logo_empresa"_s);
        switch (c.expected) {
        case LogoCase::EmptyField:
            EXPECT_TRUE(blob.isEmpty());
            break;
        case LogoCase::FileItself:
            EXPECT_EQ(blob, fileBytes(file(c.fileName)));
            // A bitmap stored as it is writes no l.bmp.
            EXPECT_FALSE(QFile::exists(file(u"l.bmp"_s)));
            break;
        case LogoCase::Converted:
            EXPECT_TRUE(blob.startsWith("BM"));
            EXPECT_EQ(blob, fileBytes(file(u"l.bmp"_s)));
            break;
        case LogoCase::NoRecord:
            break;
        }
    }
}

// Two loads give two records: load never empties the dataset.
TEST_F(LogoBlock, AppendsToWhatTheDatasetHolds) {
    writePicture(u"logo.bmp"_s, "BMP");
    logo_block::load(dm().cds_logo, u"logo.bmp"_s, BmpMatch::AnyCase);
    logo_block::load(dm().cds_logo, u"logo.bmp"_s, BmpMatch::AnyCase);
    EXPECT_EQ(dm().cds_logo.recordCount(), 2);
}

// logo.BMP holds no picture, yet its bytes are stored unchanged. The dataset held one record from
// outro.bmp and still holds just one afterwards, so loadUnchanged emptied it first.
TEST_F(LogoBlock, UnchangedLoadEmptiesFirstAndTakesAnyFile) {
    const QByteArray bytes = "any bytes at all";
    writeBytes(u"logo.BMP"_s, bytes);
    writePicture(u"outro.bmp"_s, "BMP");
    logo_block::load(dm().cds_logo, u"outro.bmp"_s, BmpMatch::AnyCase);

    logo_block::loadUnchanged(dm().cds_logo, u".\\logo.BMP"_s);
    ASSERT_EQ(dm().cds_logo.recordCount(), 1);
    EXPECT_EQ(dm().cds_logo.bytes(0, u"logo_empresa"_s), bytes);

    // A path that names no file leaves the dataset as it was.
    logo_block::loadUnchanged(dm().cds_logo, u"falta.bmp"_s);
    EXPECT_EQ(dm().cds_logo.recordCount(), 1);
}
