/*
 * Small file helpers: a drive type as a fixed Portuguese label, a file size in a chosen unit, a
 * whole file read under a lock that keeps writers out, and a JPEG-to-bitmap conversion. The bitmap
 * is written through a replacing file that is committed only after the save and the device both
 * report success; any later failure gives the empty text instead of an exception.
 */
#include "routines/file_routines.h"

#include "platform/system/drive_type.h"
#include "platform/system/error.h"
#include "platform/system/file_lock.h"
#include "platform/system/replacing_file.h"
#include "platform/system/system_reason.h"
#include "platform/text/text_rules.h"

#include <QFile>
#include <QImage>
#include <QImageReader>

using namespace Qt::StringLiterals;

QString tipoDrive(const QString& letter) {
    // The root is the letter with ":\" added, so "D" asks about "D:\".
    switch (drive_type::query(letter + u":\\"_s)) {
    case drive_type::Kind::Unknown:
        return u"TIPO INDETERMINADO"_s;
    case drive_type::Kind::NoRootDir:
        return u"DRIVE NAO EXISTE"_s;
    case drive_type::Kind::Removable:
        return u"DISCO REMOVIVEL"_s;
    case drive_type::Kind::Fixed:
        return u"DISCO FIXO"_s;
    case drive_type::Kind::Remote:
        return u"UNIDADE DE REDE"_s;
    case drive_type::Kind::CdRom:
        return u"CD-ROM"_s;
    case drive_type::Kind::RamDisk:
        return u"RAM DISK"_s;
    }
    // Reached only when the query gives a value outside the listed kinds.
    return u"ERRO"_s;
}

double tamanhoArquivo(const QString& path, const QString& unit) {
    LockedReadFile file(path, LockedReadFile::Sharing::Exclusive);
    // The size is taken in bytes and then divided; any unit text other than the three compared
    // below returns bytes, and 3072 bytes in "Kb" give 3.0.
    auto size = static_cast<double>(file.file().size());
    if (unit == u"Kb"_s) {
        size /= 1024;
    } else if (unit == u"Mb"_s) {
        size = size / 1024 / 1024;
    } else if (unit == u"Gb"_s) {
        size = size / 1024 / 1024 / 1024;
    }
    return size;
}

QByteArray carregarArquivo(const QString& path) {
    LockedReadFile file(path, LockedReadFile::Sharing::DenyWriters);
    const QByteArray bytes = file.file().readAll();
    // A read that returns fewer bytes than the file's size is treated as a failure rather than
    // returning part of the file.
    if (bytes.size() != file.file().size()) {
        throw Error(u"Erro ao ler o arquivo \"%1\": %2"_s.arg(
            path, systemReason(file.file().errorString())));
    }
    return bytes;
}

QString converterJpgParaBmp(const QString& source, const QString& destination) {
    // Loading is the step whose failure reaches the caller: the file must exist and
    // hold a JPEG picture. Decoding it and saving the bitmap fail quietly.
    QFile file(source);
    if (!file.open(QIODevice::ReadOnly)) {
        throw Error(u"Não foi possível abrir o arquivo \"%1\". %2"_s.arg(
            source, systemReason(file.errorString())));
    }
    // The format is judged from the file's content, not its name, so a PNG picture named ".jpg" is
    // refused here.
    if (QImageReader::imageFormat(&file) != "jpeg") {
        throw Error(u"\"%1\" não é uma imagem JPEG"_s.arg(source));
    }
    QImageReader reader(&file, "jpeg");
    const QImage picture = reader.read();
    if (picture.isNull()) {
        return {};
    }
    const QString extension = text::fileExtension(destination);
    // The extension's length is cut from the end before ".bmp" is added; the value returned at the
    // end is `destination` as passed, not this target.
    const QString target = destination.chopped(extension.size()) + u".bmp"_s;
    // The bitmap replaces an older one whole, and only a regular file (a link's target).
    try {
        ReplacingFile bitmap(target);
        // The picture is converted to 24-bit RGB before saving; on a failed save or a device error
        // the return comes before commit is reached.
        if (!picture.convertToFormat(QImage::Format_RGB888).save(&bitmap.file(), "BMP") ||
            bitmap.file().error() != QFileDevice::NoError) {
            return {};
        }
        bitmap.commit();
    } catch (const Error&) {
        return {};
    }
    return destination;
}
