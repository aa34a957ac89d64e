/*
 * Tests the file routines tamanhoArquivo, carregarArquivo, converterJpgParaBmp and tipoDrive
 * against files in temporary folders. OtherHolder opens a file and takes a non-blocking flock on
 * it, as a second program would. This lets the tests check which routines fail while another
 * holder keeps a shared or exclusive lock. The picture tests build a small JPEG in memory and
 * inspect the bitmap that is written back.
 */
#include "routines/file_routines.h"
#include "support/test_pictures.h"

#include "platform/system/error.h"

#include "support/scoped_environment.h"
#include "support/temp_folder.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QtEndian>
#include <gtest/gtest.h>
#include <sys/file.h>

using namespace Qt::StringLiterals;

namespace {

// Another holder of the file, locked as a second program would lock it.
class OtherHolder {
public:
    OtherHolder(const QString& path, int operation) : file_(path) {
        file_.open(QIODevice::ReadWrite);
        // LOCK_NB makes flock fail at once instead of waiting; each test asserts locked() before
        // relying on the lock.
        locked_ = ::flock(file_.handle(), operation | LOCK_NB) == 0;
    }
    bool locked() const { return locked_; }

private:
    QFile file_; // closing it releases the lock
    bool locked_ = false;
};

QByteArray jpegBytes() {
    return pictureBytes("JPEG", QSize(8, 6), QColor(200, 30, 40));
}

} // namespace

TEST(TamanhoArquivo, MeasuresInEachUnit) {
    TempFolder folder;
    const QString path = folder.write(u"f.bin"_s, QByteArray(1536, 'x'));
    // An empty unit and 'b' both give bytes; each larger unit divides by another 1024, so 1536
    // bytes is 1.5 Kb.
    EXPECT_DOUBLE_EQ(tamanhoArquivo(path, QString()), 1536.0);
    EXPECT_DOUBLE_EQ(tamanhoArquivo(path, u"b"_s), 1536.0);
    EXPECT_DOUBLE_EQ(tamanhoArquivo(path, u"Kb"_s), 1.5);
    EXPECT_DOUBLE_EQ(tamanhoArquivo(path, u"Mb"_s), 1536.0 / 1024 / 1024);
    EXPECT_DOUBLE_EQ(tamanhoArquivo(path, u"Gb"_s), 1536.0 / 1024 / 1024 / 1024);
}

TEST(TamanhoArquivo, RaisesForAMissingFileOrOneHeldByAnother) {
    TempFolder folder;
    EXPECT_THROW(tamanhoArquivo(folder.file(u"none"_s), u"b"_s), Error);
    const QString path = folder.write(u"f.bin"_s, "abc");
    // Even a shared lock held by another makes the size query throw.
    const OtherHolder reader(path, LOCK_SH);
    ASSERT_TRUE(reader.locked());
    EXPECT_THROW(tamanhoArquivo(path, u"b"_s), Error);
}

TEST(CarregarArquivo, ReturnsTheBytesUnchanged) {
    TempFolder folder;
    // A non-ASCII byte, CR LF and a NUL show that no text conversion happens.
    const QByteArray bytes("a\xE7\r\n\0z", 6);
    EXPECT_EQ(carregarArquivo(folder.write(u"f.txt"_s, bytes)), bytes);
    EXPECT_EQ(carregarArquivo(folder.write(u"empty.txt"_s, {})), QByteArray());
}

TEST(CarregarArquivo, SharesWithReadersButNotWithAWriter) {
    TempFolder folder;
    const QString path = folder.write(u"f.txt"_s, "abc");
    {
        const OtherHolder reader(path, LOCK_SH);
        ASSERT_TRUE(reader.locked());
        EXPECT_EQ(carregarArquivo(path), QByteArray("abc"));
    }
    const OtherHolder writer(path, LOCK_EX);
    ASSERT_TRUE(writer.locked());
    // An exclusive lock held by another makes loading throw, as does a missing file.
    EXPECT_THROW(carregarArquivo(path), Error);
    EXPECT_THROW(carregarArquivo(folder.file(u"none"_s)), Error);
}

TEST(ConverterJpgParaBmp, WritesA24BitBitmapWithTheBmpExtension) {
    TempFolder folder;
    const QString source = folder.write(u"logo.jpg"_s, jpegBytes());
    // The destination names .jpg, but the bitmap is written beside it with .bmp, while the
    // returned path is the one passed in.
    const QString destination = folder.file(u"l.jpg"_s);
    EXPECT_EQ(converterJpgParaBmp(source, destination), destination);
    QFile bitmap(folder.file(u"l.bmp"_s));
    ASSERT_TRUE(bitmap.open(QIODevice::ReadOnly));
    const QByteArray header = bitmap.read(30);
    ASSERT_EQ(header.size(), 30);
    EXPECT_EQ(header.left(2), QByteArray("BM"));
    EXPECT_EQ(qFromLittleEndian<quint16>(header.constData() + 28), 24); // bits per pixel
    const QImage read(folder.file(u"l.bmp"_s));
    EXPECT_EQ(read.size(), QSize(8, 6));
    EXPECT_FALSE(QFile::exists(destination));

    const QString already = folder.file(u"x.bmp"_s);
    EXPECT_EQ(converterJpgParaBmp(source, already), already);
    EXPECT_TRUE(QFile::exists(already));
}

TEST(ConverterJpgParaBmp, AnUnreadableSourceRaisesAFailedSaveGivesEmpty) {
    TempFolder folder;
    EXPECT_THROW(converterJpgParaBmp(folder.file(u"none.jpg"_s), folder.file(u"l.bmp"_s)), Error);
    QImage png(4, 4, QImage::Format_RGB32);
    png.fill(Qt::blue);
    png.save(folder.file(u"p.jpg"_s), "PNG");
    // A PNG under a .jpg name throws too, so the content must be JPEG, not merely some readable
    // picture.
    EXPECT_THROW(converterJpgParaBmp(folder.file(u"p.jpg"_s), folder.file(u"l.bmp"_s)), Error);
    EXPECT_THROW(
        converterJpgParaBmp(folder.write(u"t.jpg"_s, "not a picture"), folder.file(u"l.bmp"_s)),
        Error);

    const QString source = folder.write(u"logo.jpg"_s, jpegBytes());
    // A folder that does not exist makes the save fail, which returns an empty path rather than
    // throwing.
    EXPECT_EQ(converterJpgParaBmp(source, folder.file(u"no/such/folder/l.bmp"_s)), QString());
}

TEST(TipoDrive, AnswersWithTheDriveTexts) {
    TempFolder prefix;
    QDir().mkpath(prefix.file(u"dosdevices"_s));
    // Drive r: is linked under the prefix's dosdevices folder, which WINEPREFIX points tipoDrive
    // at.
    QFile::link(prefix.path(), prefix.file(u"dosdevices/r:"_s));
    ScopedEnvironment environment;
    environment.set("WINEPREFIX", prefix.path().toLocal8Bit());
    // q has no link, so it does not exist.
    EXPECT_EQ(tipoDrive(u"q"_s), u"DRIVE NAO EXISTE"_s);
    // The letter is used unchanged: with its colon the root has two.
    EXPECT_EQ(tipoDrive(u"r:"_s), u"DRIVE NAO EXISTE"_s);
    // A leading blank is not trimmed either.
    EXPECT_EQ(tipoDrive(u" r"_s), u"DRIVE NAO EXISTE"_s);
    EXPECT_EQ(tipoDrive(QString()), u"DRIVE NAO EXISTE"_s);
}
