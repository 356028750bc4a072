#pragma once
// Writing a whole file so that a failure never leaves it damaged or half
// written: QSaveFile, checked at every step.
#include <QByteArray>
#include <QString>

class QSaveFile;

// Returns the system's reason on failure, an empty text on success; the
// file that was there before stays as it was unless all went well.
QString writeFileSafely(const QString& path, const QByteArray& bytes);

// The last step, which puts the written file in the old one's place. Tests
// put another in, to see a failure there reported; none restores the real one.
using FileCommit = bool (*)(QSaveFile& file);
void setFileCommitForTesting(FileCommit commit);
