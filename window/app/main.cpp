#include "window/app/application.h"
#include "window/dice/owndicesetting.h"
#include "window/form/form1.h"

#include <QApplication>
#include <QSettings>

int main(int argc, char* argv[])
{
    // The command line first: help, version and mistakes need no window system.
    const CommandLine asked = readCommandLine(argc, argv);
    if (asked.exitCode)
        return *asked.exitCode;
    QApplication app(argc, argv);
    setUpApplication(app, asked.styleChosen);
    TForm1 Form1;
    // The player's preferences (their own dice), kept across sessions.
    Form1.ownDice->keepIn(std::make_unique<QSettings>());
    if (!asked.heroFile.isEmpty())
        Form1.openHeroFile(asked.heroFile); // a bad file: its box, then the empty window
    Form1.show();
    return QApplication::exec();
}
