#include "window/app/application.h"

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
    auto* qtTexts = new QTranslator(&app);
    const bool found = qtTexts->load(german, QStringLiteral("qtbase"), QStringLiteral("_"),
                                     QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    if (found)
        QCoreApplication::installTranslator(qtTexts);
    else
        delete qtTexts;
    return found;
}

bool setUpApplication(QApplication& app, bool styleChosen)
{
    const bool found = setUpTexts(app);
    QGuiApplication::setDesktopFileName(QStringLiteral(FEHDOMAT_APP_ID));
    if (!styleChosen && qEnvironmentVariableIsEmpty("QT_STYLE_OVERRIDE"))
        QApplication::setStyle(QStringLiteral("Fusion"));
    QIcon icon;
    for (int size : {16, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/%1x%1/apps/" FEHDOMAT_APP_ID ".png").arg(size), QSize(size, size));
    QApplication::setWindowIcon(icon);
    return found;
}

namespace {

// The options QGuiApplication and QApplication take from the command line
// themselves, and whether a value follows.
struct QtOption {
    const char* name;
    bool value;
};
constexpr QtOption kQtOptions[] = {
    {"platform", true},     {"platformpluginpath", true}, {"platformtheme", true}, {"plugin", true},
    {"qwindowgeometry", true}, {"qwindowicon", true},     {"qwindowtitle", true},  {"session", true},
    {"display", true},      {"name", true},               {"style", true},         {"stylesheet", true},
    {"qmljsdebugger", true}, {"reverse", false},          {"widgetcount", false},  {"nograb", false},
    {"dograb", false},      {"sync", false}};

void describe(QCommandLineParser& options)
{
    options.setApplicationDescription(QStringLiteral("Würfelkämpfe aus Spielbüchern austragen, mit genauen Chancen."));
    // "-platform" is one option, as Qt reads it, not the letters p, l, a, …
    options.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    options.addHelpOption();
    options.addVersionOption();
    options.addPositionalArgument(QStringLiteral("Heldendatei"), QStringLiteral("Eine Heldendatei (.fehdomat), die beim Start geöffnet wird."),
                                  QStringLiteral("[Heldendatei]"));
    for (const QtOption& o : kQtOptions) {
        QCommandLineOption qt(QString::fromLatin1(o.name));
        if (o.value)
            qt.setValueName(QStringLiteral("Wert"));
        qt.setFlags(QCommandLineOption::HiddenFromHelp); // --help-all lists them, in Qt's words
        options.addOption(qt);
    }
}

} // namespace

CommandLine readCommandLine(const QStringList& arguments)
{
    QCommandLineParser options;
    describe(options);
    auto answer = [](const QString& text, FILE* to, int code) {
        std::fputs(text.toLocal8Bit().constData(), to);
        std::fflush(to);
        return CommandLine{{}, code};
    };
    if (!options.parse(arguments))
        return answer(options.errorText() + u'\n', stderr, 1);
    if (options.isSet(QStringLiteral("help-all")))
        return {{}, std::nullopt, false, true};
    if (options.isSet(QStringLiteral("help")))
        return answer(options.helpText(), stdout, 0);
    if (options.isSet(QStringLiteral("version")))
        return answer(QCoreApplication::applicationName() + u' ' + QCoreApplication::applicationVersion() + u'\n',
                      stdout, 0);
    const QStringList files = options.positionalArguments();
    if (files.size() > 1)
        return answer(QStringLiteral("Es lässt sich nur eine Heldendatei auf einmal öffnen.\n"), stderr, 1);
    return {files.value(0), std::nullopt, options.isSet(QStringLiteral("style"))};
}

CommandLine readCommandLine(int argc, char* argv[])
{
    {
        // A core application only: its texts in German, and no display needed.
        QCoreApplication text(argc, argv);
        setUpTexts(text);
        const CommandLine asked = readCommandLine(QCoreApplication::arguments());
        if (!asked.allHelp)
            return asked;
    }
    // Qt's own options are known to the application object of a window
    // system, which needs none to be shown here: one off the screen lists them.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication gui(argc, argv);
    setUpTexts(gui);
    QCommandLineParser options;
    describe(options);
    options.process(gui); // prints the whole help and ends the program
    return {{}, 0};
}
