/*
 * Answers command lines that want only text without opening a window; otherwise it shows the main
 * window and runs the event loop until the program quits.
 */
#include "window/application.h"
#include "window/form1.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    if (onlyTextRequested(argc, argv)) { // no window system needed for these
        QCoreApplication app(argc, argv);
        setUpTexts(app);
        processCommandLine(app);
        return 0;
    }
    QApplication app(argc, argv);
    setUpApplication(app);
    processCommandLine(app);
    TForm1 Form1;
    Form1.show();
    return QApplication::exec();
}
