#include "window/files/safewrite.h"

#include <QSaveFile>

namespace {
bool commitFile(QSaveFile& f) { return f.commit(); }
FileCommit fileCommit = &commitFile;
} // namespace

void setFileCommitForTesting(FileCommit commit) { fileCommit = commit ? commit : &commitFile; }

QString writeFileSafely(const QString& path, const QByteArray& bytes)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return f.errorString();
    // Small writes stay in the device's buffer until it is flushed, and a
    // flush that fails while commit() closes the file goes unreported: flush
    // here and look.
    if (f.write(bytes) != bytes.size() || !f.flush() || f.error() != QFileDevice::NoError) {
        const QString reason = f.errorString();
        f.cancelWriting();
        return reason;
    }
    if (!fileCommit(f))
        return f.errorString();
    return {};
}
