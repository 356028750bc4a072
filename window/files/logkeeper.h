#pragma once
// The battle log to keep: copied (the selected lines or all of it) and
// saved as plain UTF-8 text, one line per log line.
#include <QObject>
#include <QString>

#include <functional>

class LogView;
class QAction;
class QIODevice;
class QWidget;

class LogKeeper : public QObject {
    Q_OBJECT
public:
    // `saveAction` is the menu's "Protokoll speichern…", offered in the log's
    // context menu too. `folder` is where its dialog starts.
    LogKeeper(LogView* log, QWidget* window, QAction* saveAction, std::function<void(const QString&)> status,
              std::function<QString()> folder);

    // The selected lines, one per line.
    void copySelection();
    void copyAll();
    void save();                        // asks where
    bool saveFile(const QString& path); // an error box when it fails

    // The whole log as it goes into a file or onto the clipboard.
    QByteArray text() const;

private:
    void showMenu(const QPoint& at);

    LogView* log_;
    QWidget* window_;
    QAction* saveAction_;
    std::function<void(const QString&)> status_;
    std::function<QString()> folder_;
};
