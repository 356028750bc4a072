#pragma once
// What the program sets up before its window: names, version, icon, the
// desktop entry it belongs to, the style, Qt's own texts in German, and the
// command line.
class QApplication;
class QCoreApplication;

// Names, version and Qt's German texts; returns whether the texts were found
// (without them Qt's English defaults stay, and all else works the same).
bool setUpTexts(QCoreApplication& app);
// All of the above, and the icon, the desktop entry and the style.
bool setUpApplication(QApplication& app);
// Handles --help and --version, which print and end the program there.
void processCommandLine(QCoreApplication& app);
// Whether the command line asks for nothing but --help or --version, which
// need no window system.
bool onlyTextRequested(int argc, char* argv[]);
