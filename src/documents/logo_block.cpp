#include "documents/logo_block.h"

#include "platform/dataset/dataset.h"
#include "platform/system/windows_path.h"
#include "platform/text/text_rules.h"
#include "routines/file_routines.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace logo_block {

namespace {

const QString field = u"logo_empresa"_s;

bool namesFile(const QString& path) {
    return !path.isEmpty() && QFileInfo(path).isFile();
}

bool isBitmapName(const QString& path, BmpMatch bmpMatch) {
    const QString extension = text::fileExtension(path);
    if (bmpMatch == BmpMatch::ExactCase) {
        return extension == u".bmp"_s;
    }
    return text::upperAscii(extension) == u".BMP"_s;
}

} // namespace

void load(Dataset& logos, const QString& logoPath, BmpMatch bmpMatch) {
    const QString path = resolveWindowsPath(logoPath);
    if (!namesFile(path)) {
        return;
    }
    logos.append();
    try {
        // The extension as the calling program wrote it decides, as on Windows, whatever
        // the letter case of the file found.
        if (isBitmapName(logoPath, bmpMatch)) {
            logos.loadBlobFromFile(field, path);
        } else {
            const QString converted = converterJpgParaBmp(path, QString::fromUtf16(convertedLogo));
            if (converted.isEmpty()) {
                logos.clearField(field);
            } else {
                logos.loadBlobFromFile(field, converted);
            }
        }
    } catch (const std::exception&) {
        // Not a JPEG, unreadable, or a bitmap under a capitalised extension in the exact
        // variant: the document prints without a logo.
        logos.clearField(field);
    }
    logos.post();
}

void loadUnchanged(Dataset& logos, const QString& logoPath) {
    const QString path = resolveWindowsPath(logoPath);
    if (!namesFile(path)) {
        return;
    }
    logos.empty();
    logos.append();
    logos.loadBlobFromFile(field, path);
    logos.post();
}

} // namespace logo_block
