#pragma once
// Writing a whole file so that a failure never leaves it damaged or half
// written: QSaveFile, checked at every step.
#include <QByteArray>
#include <QString>

// Returns the system's reason on failure, an empty text on success; the
// file that was there before stays as it was unless all went well.
QString writeFileSafely(const QString& path, const QByteArray& bytes);
