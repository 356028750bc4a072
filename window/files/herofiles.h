#pragma once
// "Held öffnen…", "Held speichern" and "Held speichern unter…": the file
// dialogs, the last file, and clear error boxes. An open hero file is kept
// like a document: the caption names it and marks unsaved changes, and
// whoever would set it aside asks first.
#include "window/files/herofile.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

// Where file dialogs start: the documents folder, or home where there is none.
QString documentsFolder();
// The save dialog; a name typed without an extension gets `suffix`. Empty
// when the player cancels.
QString askWhereToSave(QWidget* parent, const QString& title, const QString& suggested, const QString& filter,
                       const QString& suffix);
// The error box of a file that could not be read or written: what failed,
// and below it the reason.
void showFileError(QWidget* parent, const QString& what, const QString& reason);

class HeroFiles : public QObject {
    Q_OBJECT
public:
    struct Window {
        std::function<herofile::Sheet()> read;
        std::function<void(const herofile::Sheet&)> apply;
        std::function<void(const QString&)> status;
        // Edits a field shows but has not handed over: a change already, kept before any save.
        std::function<bool()> pendingEdits = [] { return false; };
        std::function<void()> commitEdits = [] {};
    };
    HeroFiles(QWidget* parent, Window window);

    void open();
    void save();   // to the last file opened or saved, else as saveAs()
    void saveAs();

    // Without a dialog; true when it worked, else an error box was shown.
    bool openFile(const QString& path);
    bool saveFile(const QString& path);

    const QString& lastFile() const { return path_; }
    // Where file dialogs start: the open hero file's folder, else the documents.
    QString folder() const;

    // Any change of the window's input: marks the caption when it differs
    // from the file.
    void inputChanged();
    bool hasUnsavedChanges() const;
    // Where the open file has unsaved changes, or an adventure was never
    // saved, asks whether to save; false when the player cancels, or the
    // save fails.
    bool maySetAside();

private:
    void showFileInCaption();
    // The save dialog and the save; false when cancelled or failed.
    bool saveAsChosen();

    QWidget* parent_;
    Window window_;
    QString path_;
    std::optional<herofile::Sheet> saved_; // what the open file holds
    bool applying_ = false;
};
