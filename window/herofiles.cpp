/*
 * Asks where a hero file lies, reads or writes it through herofile, and remembers the path so that
 * a later save needs no question. Opening ends in openFile() and saving in saveFile(); both reach
 * the window through the callbacks in window_. path_ stays empty until one of them succeeds, and a
 * failure is shown in a message box.
 */
#include "window/herofiles.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QStandardPaths>

namespace {

const QString kFilter = QStringLiteral("Fehdomat-Helden (*.fehdomat);;Alle Dateien (*)");

} // namespace

QString askWhereToSave(QWidget* parent, const QString& title, const QString& suggested, const QString& filter,
                       const QString& suffix)
{
    QString path = QFileDialog::getSaveFileName(parent, title, suggested, filter);
    // A cancelled dialog gives an empty path, which must stay empty because saveAs() takes it as a
    // no. A name without a suffix gets one: "Held" becomes "Held.fehdomat", while "Held.txt" stays
    // as it is.
    if (!path.isEmpty() && QFileInfo(path).suffix().isEmpty())
        path += u'.' + suffix;
    return path;
}

void showFileError(QWidget* parent, const QString& what, const QString& reason)
{
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Fehdomat"), what, QMessageBox::Ok, parent);
    // As plain text, a file name with < or & in it is shown as it is and not read as markup.
    box.setTextFormat(Qt::PlainText);
    box.setInformativeText(reason);
    box.exec();
}

QString documentsFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

HeroFiles::HeroFiles(QWidget* parent, Window window)
    : QObject(parent)
    , parent_(parent)
    , window_(std::move(window))
{
}

QString HeroFiles::directory() const
{
    return path_.isEmpty() ? documentsFolder() : QFileInfo(path_).absolutePath();
}

void HeroFiles::open()
{
    const QString path = QFileDialog::getOpenFileName(parent_, QStringLiteral("Held öffnen"), directory(), kFilter);
    if (!path.isEmpty())
        openFile(path);
}

void HeroFiles::save()
{
    if (path_.isEmpty())
        saveAs();
    else
        saveFile(path_);
}

void HeroFiles::saveAs()
{
    const QString path =
        askWhereToSave(parent_, QStringLiteral("Held speichern unter"),
                       path_.isEmpty() ? QDir(directory()).filePath(QStringLiteral("Held.fehdomat")) : path_, kFilter,
                       QStringLiteral("fehdomat"));
    if (!path.isEmpty())
        saveFile(path);
}

bool HeroFiles::openFile(const QString& path)
{
    const herofile::Loaded loaded = herofile::load(path);
    if (!loaded.sheet) {
        showFileError(parent_, QStringLiteral("Die Heldendatei „%1“ kann nicht geöffnet werden.")
                               .arg(QDir::toNativeSeparators(path)),
                  loaded.error);
        return false;
    }
    // Reached only with a complete sheet: after a failed load the window's values and path_ are as
    // before.
    window_.apply(*loaded.sheet);
    path_ = path;
    window_.status(QStringLiteral("Geöffnet: %1").arg(QFileInfo(path).fileName()));
    return true;
}

bool HeroFiles::saveFile(const QString& path)
{
    const QString reason = herofile::save(window_.read(), path);
    if (!reason.isEmpty()) {
        showFileError(parent_, QStringLiteral("Die Heldendatei „%1“ kann nicht gespeichert werden.")
                               .arg(QDir::toNativeSeparators(path)),
                  reason);
        return false;
    }
    // Set only after the write has succeeded, so after a failed "save as" the next save() still
    // goes to the earlier file.
    path_ = path;
    window_.status(QStringLiteral("Gespeichert: %1").arg(QFileInfo(path).fileName()));
    return true;
}
