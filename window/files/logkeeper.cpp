/*
 * Takes the battle log out of its view, to the clipboard or into a file. Copying a selection joins
 * the chosen rows itself, while copying everything and saving share text() and so deliver the same
 * lines. Saving asks for a path, then reports through the status callback or an error box.
 */
#include "window/files/logkeeper.h"

#include "log/logview.h"
#include "window/files/herofiles.h"
#include "window/files/safewrite.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QShortcut>

LogKeeper::LogKeeper(LogView* log, QWidget* window, QAction* saveAction, std::function<void(const QString&)> status,
                     std::function<QString()> folder)
    : QObject(window)
    , log_(log)
    , window_(window)
    , saveAction_(saveAction)
    , status_(std::move(status))
    , folder_(std::move(folder))
{
    log_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(log_, &QWidget::customContextMenuRequested, this, &LogKeeper::showMenu);
    // Bound to the log's own focus, so that Ctrl+C in an input field still copies from that field.
    auto* copy = new QShortcut(QKeySequence::Copy, log_, nullptr, nullptr, Qt::WidgetShortcut);
    connect(copy, &QShortcut::activated, this, &LogKeeper::copySelection);
    connect(saveAction_, &QAction::triggered, this, &LogKeeper::save);
}

void LogKeeper::showMenu(const QPoint& at)
{
    QMenu menu(log_);
    QAction* copy = menu.addAction(QStringLiteral("&Kopieren"));
    copy->setShortcut(QKeySequence::Copy);
    copy->setEnabled(log_->currentRow() >= 0);
    connect(copy, &QAction::triggered, this, &LogKeeper::copySelection);
    QAction* all = menu.addAction(QStringLiteral("&Alles kopieren"));
    all->setEnabled(log_->count() > 0);
    connect(all, &QAction::triggered, this, &LogKeeper::copyAll);
    menu.addSeparator();
    // The shared action is already connected to save() in the constructor; connecting it here as
    // well would save twice.
    menu.addAction(saveAction_);
    menu.exec(log_->viewport()->mapToGlobal(at));
}

void LogKeeper::copySelection()
{
    // Both ends are included, and a negative first row means nothing is selected: rows 2 to 4 give
    // three lines with two line breaks, none at the end.
    const auto [first, last] = log_->selection();
    if (first < 0)
        return;
    QStringList lines;
    for (int row = first; row <= last; ++row)
        lines << log_->text(row);
    QGuiApplication::clipboard()->setText(lines.join(u'\n'));
}

void LogKeeper::copyAll() { QGuiApplication::clipboard()->setText(QString::fromUtf8(text())); }

QByteArray LogKeeper::text() const
{
    QByteArray all;
    for (int i = 0; i < log_->count(); ++i) {
        const std::string_view line = log_->utf8(i);
        // Appended by length, since a string_view need not end in a zero byte. The last line gets
        // its break too: "A" and "B" make four bytes, an empty log none.
        all.append(line.data(), static_cast<qsizetype>(line.size()));
        all.append('\n');
    }
    return all;
}

void LogKeeper::save()
{
    // folder_ is called for each save, so the dialog starts where the callback points at that
    // moment.
    const QString path = askWhereToSave(window_, QStringLiteral("Protokoll speichern"),
                                        QDir(folder_()).filePath(QStringLiteral("Kampf.txt")),
                                        QStringLiteral("Textdateien (*.txt);;Alle Dateien (*)"), QStringLiteral("txt"));
    if (!path.isEmpty())
        saveFile(path);
}

bool LogKeeper::saveFile(const QString& path)
{
    const QString reason = writeFileSafely(path, text());
    if (!reason.isEmpty()) {
        showFileError(window_,
                      QStringLiteral("Das Protokoll kann nicht nach „%1“ gespeichert werden.")
                          .arg(QDir::toNativeSeparators(path)),
                      reason);
        return false;
    }
    status_(QStringLiteral("Protokoll gespeichert: %1").arg(QFileInfo(path).fileName()));
    return true;
}
