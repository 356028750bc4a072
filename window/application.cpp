#include "window/application.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstring>

bool setUpTexts(QCoreApplication& app)
{
    QCoreApplication::setApplicationName(QStringLiteral("Fehdomat"));
    QCoreApplication::setApplicationVersion(QStringLiteral(FEHDOMAT_VERSION));
    QCoreApplication::setOrganizationDomain(QStringLiteral("morvaheim.de"));
    // The window speaks German, so do the standard buttons, menus and dialogs.
    const QLocale german(QLocale::German, QLocale::Germany);
    QLocale::setDefault(german);
    auto* qtTexts = new QTranslator(&app);
    const bool found = qtTexts->load(german, QStringLiteral("qtbase"), QStringLiteral("_"),
                                     QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    if (found)
        QCoreApplication::installTranslator(qtTexts);
    else
        delete qtTexts;
    return found;
}

bool setUpApplication(QApplication& app)
{
    const bool found = setUpTexts(app);
    QGuiApplication::setDesktopFileName(QStringLiteral(FEHDOMAT_APP_ID));
    QApplication::setStyle(QStringLiteral("Fusion"));
    QIcon icon;
    for (int size : {16, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/%1x%1/apps/" FEHDOMAT_APP_ID ".png").arg(size), QSize(size, size));
    QApplication::setWindowIcon(icon);
    return found;
}

void processCommandLine(QCoreApplication& app)
{
    QCommandLineParser options;
    options.setApplicationDescription(QStringLiteral("Würfelkämpfe aus Spielbüchern austragen, mit genauen Chancen."));
    options.addHelpOption();
    options.addVersionOption();
    options.process(app);
}

bool onlyTextRequested(int argc, char* argv[])
{
    for (int i = 1; i < argc; ++i)
        for (const char* option : {"-h", "--help", "--help-all", "-v", "--version", "-?"})
            if (std::strcmp(argv[i], option) == 0)
                return true;
    return false;
}
