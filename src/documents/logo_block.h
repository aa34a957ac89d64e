#pragma once

#include <QString>

class Dataset;

// Puts the company logo into the logo dataset (cds_logo, blob field logo_empresa) so that the
// layouts print it through the link rds_logo as a bitmap.
namespace logo_block {

// The bitmap converted from a JPEG logo, in the current directory; overwritten by the next
// conversion. Who deletes it afterwards is the job's choice.
inline constexpr char16_t convertedLogo[] = u"l.bmp";

// How a logo's extension is tested for ".bmp" before it is loaded as it is.
enum class BmpMatch {
    AnyCase,  // ".bmp", ".BMP", ".Bmp": the letters a to z compared as capitals
    ExactCase // only ".bmp"; a ".BMP" file goes to the JPEG conversion, which fails
};

// When `logoPath` (a Windows path as the calling program wrote it, resolved by
// resolveWindowsPath) names an existing file: appends one record to `logos`, loads the
// bitmap (or the JPEG converted to `convertedLogo`) into logo_empresa, and posts the record.
// Whether it is a bitmap is decided by the extension as written. A picture that cannot be
// read or converted leaves the field clear; the record is posted all the same and nothing
// is reported. Does nothing for an empty path or one that names no file. The dataset is
// not emptied first. Never throws for the logo's own faults.
void load(Dataset& logos, const QString& logoPath, BmpMatch bmpMatch);

// The promotion labels' way: when `logoPath` (resolved the same way) names an existing
// file, empties `logos` and loads the file unchanged, whatever its type, into one record.
// Throws Error when the file cannot be read (the caller handles it).
void loadUnchanged(Dataset& logos, const QString& logoPath);

} // namespace logo_block
