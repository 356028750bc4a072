#include "window/herofiles.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QStandardPaths>

namespace {

const QString kFilter = QStringLiteral("Fehdomat-Helden (*.fehdomat);;Alle Dateien (*)");

void showError(QWidget* parent, const QString& what, const QString& reason)
{
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Fehdomat"), what, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.setInformativeText(reason);
    box.exec();
}

} // namespace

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
    QString path = QFileDialog::getSaveFileName(
        parent_, QStringLiteral("Held speichern unter"),
        path_.isEmpty() ? QDir(directory()).filePath(QStringLiteral("Held.fehdomat")) : path_, kFilter);
    if (path.isEmpty())
        return;
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".fehdomat");
    saveFile(path);
}

bool HeroFiles::openFile(const QString& path)
{
    const herofile::Loaded loaded = herofile::load(path);
    if (!loaded.sheet) {
        showError(parent_, QStringLiteral("Die Heldendatei „%1“ kann nicht geöffnet werden.")
                               .arg(QDir::toNativeSeparators(path)),
                  loaded.error);
        return false;
    }
    window_.apply(*loaded.sheet);
    path_ = path;
    window_.status(QStringLiteral("Geöffnet: %1").arg(QFileInfo(path).fileName()));
    return true;
}

bool HeroFiles::saveFile(const QString& path)
{
    const QString reason = herofile::save(window_.read(), path);
    if (!reason.isEmpty()) {
        showError(parent_, QStringLiteral("Die Heldendatei „%1“ kann nicht gespeichert werden.")
                               .arg(QDir::toNativeSeparators(path)),
                  reason);
        return false;
    }
    path_ = path;
    window_.status(QStringLiteral("Gespeichert: %1").arg(QFileInfo(path).fileName()));
    return true;
}
