/*
 * Prepares the application object and decides from the arguments whether a window is wanted at
 * all. The command line is read under a short-lived core application, and the CommandLine returned
 * carries either a hero file or an exit code whose answer is already printed. setUpTexts() serves
 * both routes, because the parser's answers need the name, the version and the German texts too.
 */
#include "window/application.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstdio>

bool setUpTexts(QCoreApplication& app)
{
    QCoreApplication::setApplicationName(QStringLiteral("Fehdomat"));
    QCoreApplication::setApplicationVersion(QStringLiteral(FEHDOMAT_VERSION));
    QCoreApplication::setOrganizationDomain(QStringLiteral("morvaheim.de"));
    // The window speaks German, so do the standard buttons, menus and dialogs.
    const QLocale german(QLocale::German, QLocale::Germany);
    QLocale::setDefault(german);
    // installTranslator() takes no ownership, so app is the parent that frees it; one that failed
    // to load is deleted below.
    auto* qtTexts = new QTranslator(&app);
    // Tries the most exact name first, qtbase_de_DE, then shorter ones such as qtbase_de.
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
    // One arg() fills both places: size 16 looks in 16x16.
    for (int size : {16, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/%1x%1/apps/" FEHDOMAT_APP_ID ".png").arg(size), QSize(size, size));
    QApplication::setWindowIcon(icon);
    return found;
}

CommandLine readCommandLine(const QStringList& arguments)
{
    QCommandLineParser options;
    options.setApplicationDescription(QStringLiteral("Würfelkämpfe aus Spielbüchern austragen, mit genauen Chancen."));
    const QCommandLineOption help = options.addHelpOption();
    const QCommandLineOption version = options.addVersionOption();
    options.addPositionalArgument(QStringLiteral("Heldendatei"), QStringLiteral("Eine Heldendatei (.fehdomat), die beim Start geöffnet wird."),
                                  QStringLiteral("[Heldendatei]"));
    auto answer = [](const QString& text, FILE* to, int code) {
        std::fputs(text.toLocal8Bit().constData(), to);
        std::fflush(to);
        return CommandLine{{}, code};
    };
    // parse() only records a mistake, where process() would end the program itself. Checked first,
    // so --help beside an unknown option gives the error and code 1.
    if (!options.parse(arguments))
        return answer(options.errorText() + u'\n', stderr, 1);
    if (options.isSet(help))
        return answer(options.helpText(), stdout, 0);
    if (options.isSet(version))
        return answer(QCoreApplication::applicationName() + u' ' + QCoreApplication::applicationVersion() + u'\n',
                      stdout, 0);
    const QStringList files = options.positionalArguments();
    if (files.size() > 1)
        return answer(QStringLiteral("Es lässt sich nur eine Heldendatei auf einmal öffnen.\n"), stderr, 1);
    // value(0) is an empty text when no file was named; without an exit code the start goes on.
    return {files.value(0), std::nullopt};
}

// Only one application object may exist at a time; this one ends with the return, which leaves
// room for a QApplication.
CommandLine readCommandLine(int argc, char* argv[])
{
    // A core application only: its texts in German, and no display needed.
    QCoreApplication text(argc, argv);
    setUpTexts(text);
    return readCommandLine(QCoreApplication::arguments());
}
