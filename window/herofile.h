#pragma once
// The hero file: the window's whole input as a small JSON document
// (extension .fehdomat), written and read without the window itself.
#include "fight/state.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace herofile {

// Every field's text exactly as typed, the ticks, the mode and the rows top to bottom.
struct Sheet {
    fight::FightInput input;
    bool simultaneous = false;
    bool operator==(const Sheet&) const = default;
};

constexpr int kVersion = 1;
constexpr int kMaxText = 64;   // characters in one field
constexpr int kMaxRows = 1000;
constexpr qint64 kMaxFileBytes = 1 << 20; // far more than 1,000 rows need

QByteArray toJson(const Sheet& sheet);

// A sheet, or what is wrong with the bytes, in German.
struct Loaded {
    std::optional<Sheet> sheet;
    QString error;
};
Loaded fromJson(const QByteArray& bytes);

// Reads a hero file; the error names no file, the caller does.
Loaded load(const QString& path);
// Writes through QSaveFile: a failed save leaves the previous file as it
// was. Returns the system's reason on failure, an empty text on success.
QString save(const Sheet& sheet, const QString& path);

} // namespace herofile
