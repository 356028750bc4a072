#pragma once
// Hero files on disk: the sheet's JSON read from a file and written safely.
#include "sheet/sheet.h"

#include <QString>
#include <QtGlobal>

#include <optional>

namespace herofile {

using sheet::kMaxRows;
using sheet::kMaxText;
using sheet::Sheet;
constexpr qint64 kMaxFileBytes = sheet::kMaxFileBytes;

// A sheet, or what is wrong with the file, in German.
struct Loaded {
    std::optional<Sheet> sheet;
    QString error;
};

// Reads a hero file; the error names no file, the caller does.
Loaded load(const QString& path);
// Writes through QSaveFile: a failed save leaves the previous file as it
// was. Returns the system's reason on failure, an empty text on success.
QString save(const Sheet& sheet, const QString& path);

} // namespace herofile
