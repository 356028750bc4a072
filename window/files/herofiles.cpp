/*
 * Opens and saves hero files for one window and tracks whether that window still matches its file.
 * The sheet travels through the Window callbacks to and from the fields, and through herofile to
 * and from the disk. A successful open or save sets path_ and saved_ together; later checks for
 * unsaved changes compare a fresh read with saved_. Pending edits are committed before a save or a
 * save question, so that the sheet read next includes them.
 */
#include "window/files/herofiles.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QWidget>

namespace {

const QString kFilter = QStringLiteral("Fehdomat-Helden (*.fehdomat);;Alle Dateien (*)");

} // namespace

QString askWhereToSave(QWidget* parent, const QString& title, const QString& suggested, const QString& filter,
                       const QString& suffix)
{
    QString path = QFileDialog::getSaveFileName(parent, title, suggested, filter);
    // Only a name without an extension is completed: with the suffix "fehdomat", "Held" becomes
    // "Held.fehdomat" and "Held.txt" stays. A cancelled dialog's path must stay empty, as the
    // callers test for that.
    if (!path.isEmpty() && QFileInfo(path).suffix().isEmpty())
        path += u'.' + suffix;
    return path;
}

void showFileError(QWidget* parent, const QString& what, const QString& reason)
{
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Fehdomat"), what, QMessageBox::Ok, parent);
    // Plain text keeps a file name with < or & in it from being taken for markup.
    box.setTextFormat(Qt::PlainText);
    box.setInformativeText(reason);
    box.exec();
}

QString documentsFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The system may name a folder that does not exist, so it is checked before use.
    return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

HeroFiles::HeroFiles(QWidget* parent, Window window)
    : QObject(parent)
    , parent_(parent)
    , window_(std::move(window))
{
}

QString HeroFiles::folder() const
{
    return path_.isEmpty() ? documentsFolder() : QFileInfo(path_).absolutePath();
}

void HeroFiles::open()
{
    // Asked before the file dialog, because openFile() replaces the window's sheet without asking.
    if (!maySetAside())
        return;
    const QString path = QFileDialog::getOpenFileName(parent_, QStringLiteral("Held öffnen"), folder(), kFilter);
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

void HeroFiles::saveAs() { saveAsChosen(); }

bool HeroFiles::saveAsChosen()
{
    const QString path =
        askWhereToSave(parent_, QStringLiteral("Held speichern unter"),
                       path_.isEmpty() ? QDir(folder()).filePath(QStringLiteral("Held.fehdomat")) : path_, kFilter,
                       QStringLiteral("fehdomat"));
    return !path.isEmpty() && saveFile(path);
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
    // Reached only after a good load: a failed one leaves the window, path_ and saved_ as they
    // were.
    applying_ = true; // one comparison afterwards, not one per field and row
    window_.apply(*loaded.sheet);
    applying_ = false;
    path_ = path;
    saved_ = window_.read(); // as the window holds it: a file without rows has one empty row there
    showFileInCaption();
    window_.status(QStringLiteral("Geöffnet: %1").arg(QFileInfo(path).fileName()));
    return true;
}

bool HeroFiles::saveFile(const QString& path)
{
    window_.commitEdits(); // what the fields show is what is saved
    // One snapshot is both written and remembered, so saved_ matches what went to disk. After a
    // failed save path_ and saved_ stay, and the changes still count as unsaved.
    const herofile::Sheet sheet = window_.read();
    const QString reason = herofile::save(sheet, path);
    if (!reason.isEmpty()) {
        showFileError(parent_, QStringLiteral("Die Heldendatei „%1“ kann nicht gespeichert werden.")
                               .arg(QDir::toNativeSeparators(path)),
                  reason);
        return false;
    }
    path_ = path;
    saved_ = sheet;
    showFileInCaption();
    window_.status(QStringLiteral("Gespeichert: %1").arg(QFileInfo(path).fileName()));
    return true;
}

// Without a file, only a kept adventure is worth asking for: a quick fight closes at once.
bool HeroFiles::hasUnsavedChanges() const
{
    return window_.pendingEdits() || (saved_ ? !(window_.read() == *saved_) : !window_.read().adventure.empty());
}

void HeroFiles::inputChanged()
{
    // While a sheet is being applied, saved_ still holds the previous file's content, so a
    // comparison would run against the wrong file.
    if (saved_ && !applying_)
        parent_->setWindowModified(hasUnsavedChanges());
}

void HeroFiles::showFileInCaption()
{
    // Needs path_ and saved_ set first: the title comes from one, the mark from the other. Qt
    // shows the [*] as an asterisk only while the window is marked modified.
    parent_->setWindowFilePath(path_);
    parent_->setWindowTitle(QFileInfo(path_).fileName() + QStringLiteral("[*] – Morvaheim (Fehdomat)"));
    parent_->setWindowModified(hasUnsavedChanges());
}

bool HeroFiles::maySetAside()
{
    window_.commitEdits(); // an edit still in its field counts, and is what gets saved
    if (!hasUnsavedChanges())
        return true;
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Fehdomat"),
                    path_.isEmpty() ? QStringLiteral("Das Abenteuer ist noch nicht gespeichert. Jetzt speichern?")
                                    : QStringLiteral("Änderungen an %1 speichern?").arg(QFileInfo(path_).fileName()),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, parent_);
    box.setTextFormat(Qt::PlainText);
    box.button(QMessageBox::Save)->setText(QStringLiteral("&Speichern"));
    box.button(QMessageBox::Discard)->setText(QStringLiteral("&Verwerfen"));
    box.button(QMessageBox::Cancel)->setText(QStringLiteral("Abbrechen"));
    box.setDefaultButton(QMessageBox::Save);
    switch (box.exec()) {
    // A save that fails or is cancelled gives false, so the caller keeps the current sheet instead
    // of dropping it.
    case QMessageBox::Save: return path_.isEmpty() ? saveAsChosen() : saveFile(path_);
    case QMessageBox::Discard: return true;
    default: return false;
    }
}
