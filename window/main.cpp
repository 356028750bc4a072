#include "window/form1.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Fehdomat"));
    QApplication::setStyle(QStringLiteral("Fusion"));
    TForm1 Form1;
    Form1.show();
    return QApplication::exec();
}
