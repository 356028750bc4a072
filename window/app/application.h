#pragma once
// What the program sets up before its window: names, version, icon, the
// desktop entry it belongs to, the style, Qt's own texts in German, and the
// command line.
class QApplication;
class QCoreApplication;

// Names, version and Qt's German texts; returns whether the texts were found
// (without them Qt's English defaults stay, and all else works the same).
bool setUpTexts(QCoreApplication& app);
// All of the above, and the icon, the desktop entry and the style (Fusion,
// unless the player chose one with -style or QT_STYLE_OVERRIDE).
bool setUpApplication(QApplication& app, bool styleChosen = false);
#include <QString>
#include <QStringList>

#include <optional>

// What the command line asks for: a hero file to open, or an answer in text
// (--help, --version, or what is wrong with the arguments) and the end of
// the program with `exitCode`.
struct CommandLine {
    QString heroFile;
    std::optional<int> exitCode;
    bool styleChosen = false;
    bool allHelp = false; // --help-all: answered by the window system's part of Qt
};
// Reads `arguments` (the program's name first) and prints any answer. Needs
// a QCoreApplication with its texts set up, but no window system. Qt's own
// options (-platform offscreen, -style fusion, …) are let through for the
// application object, which takes them itself.
CommandLine readCommandLine(const QStringList& arguments);
// The same from main's arguments, before the window system is touched;
// --help-all is answered here too, with Qt's options, also without a display.
CommandLine readCommandLine(int argc, char* argv[]);
