// The program as a desktop application: German standard texts, its icon and
// desktop entry, and its command line.
#include "window/app/application.h"
#include "window/form/form1.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QtTest>

// Checks the application partly from inside the test process and partly from outside. The texts
// and the icon are read from widgets built here, which rely on initTestCase having set up qApp
// first. The option tests start FEHDOMAT_PROGRAM as a child process and judge it by its exit and
// its output, while the hero file test calls readCommandLine directly.
class DesktopTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this once before the tests, and a failure here skips them all.
    void initTestCase() { QVERIFY2(setUpApplication(*qApp), "Qt's German texts were not found"); }

    void standardTextsSpeakGerman()
    {
        QDialogButtonBox buttons(QDialogButtonBox::Cancel | QDialogButtonBox::Close);
        QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Abbrechen"));
        QLineEdit field;
        // The caller owns the menu that Qt creates here, so the pointer has to delete it.
        const std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
        QStringList texts;
        for (const QAction* a : menu->actions())
            texts << a->text().section(u'\t', 0, 0); // without the shortcut
        QVERIFY2(texts.contains(QStringLiteral("&Rückgängig")) && texts.contains(QStringLiteral("Alles auswählen")),
                 qPrintable(texts.join(u'|')));
    }

    void windowCarriesTheIconAndTheDesktopEntry()
    {
        QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("de.morvaheim.Fehdomat"));
        const TForm1 form;
        const QIcon icon = form.windowIcon();
        QVERIFY(!icon.isNull());
        // Counts the pixel sizes the icon offers: adding or dropping one changes this number.
        QCOMPARE(icon.availableSizes().size(), 6);
        QVERIFY(!icon.pixmap(32, 32).isNull());
    }

    void commandLine_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("output");
        // The three literals join at compile time, so the macro has to be a string literal. The
        // newline at the end keeps a longer version from matching.
        QTest::newRow("version") << "--version" << "Fehdomat " FEHDOMAT_VERSION "\n";
        QTest::newRow("help") << "--help" << "Optionen:";
        // Qt's own options, as in any Qt program, without a display.
        QTest::newRow("help-all") << "--help-all" << "-platform";
        QTest::newRow("-platform offscreen --version") << "-platform offscreen --version" << "Fehdomat " FEHDOMAT_VERSION "\n";
        QTest::newRow("-style=fusion -v") << "-style=fusion -v" << "Fehdomat " FEHDOMAT_VERSION "\n";
    }
    // A wrong option is answered in text, without a window system.
    void wrongOptionWithoutADisplay()
    {
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("DISPLAY"));
        // The child would inherit a platform set for the test run, such as offscreen, and then
        // start even where it needs a display.
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(FEHDOMAT_PROGRAM), {QStringLiteral("--bogus")});
        QVERIFY(program.waitForFinished(20000));
        // Comes before the exit code, which means nothing after a crash.
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 1);
        const QString said = QString::fromUtf8(program.readAllStandardError());
        QVERIFY2(said.contains(QStringLiteral("Unbekannte Option")), qPrintable(said));
    }

    void heroFileOnTheCommandLine()
    {
        const CommandLine one = readCommandLine({QStringLiteral("fehdomat"), QStringLiteral("/tmp/held.fehdomat")});
        // An empty optional means no early exit; even a code of 0 would fail here.
        QVERIFY(!one.exitCode);
        QCOMPARE(one.heroFile, QStringLiteral("/tmp/held.fehdomat"));
        const CommandLine none = readCommandLine({QStringLiteral("fehdomat")});
        QVERIFY(!none.exitCode);
        QVERIFY(none.heroFile.isEmpty());
        const CommandLine two = readCommandLine({QStringLiteral("fehdomat"), QStringLiteral("a"), QStringLiteral("b")});
        QCOMPARE(two.exitCode, std::optional<int>(1));
        // Qt's options with their values are the application object's, not a second file.
        const CommandLine qt = readCommandLine({QStringLiteral("fehdomat"), QStringLiteral("-platform"), QStringLiteral("xcb"),
                                                QStringLiteral("-style"), QStringLiteral("windows"), QStringLiteral("held.fehdomat")});
        QVERIFY(!qt.exitCode);
        QCOMPARE(qt.heroFile, QStringLiteral("held.fehdomat"));
        QVERIFY(qt.styleChosen);
    }

    void commandLine()
    {
        QFETCH(QString, option);
        QFETCH(QString, output);
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("DISPLAY")); // neither needs a window system
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        program.setProcessEnvironment(env);
        // Splitting at each blank turns "-platform offscreen --version" into three arguments, so
        // no value in a row may contain a blank.
        program.start(QStringLiteral(FEHDOMAT_PROGRAM), option.split(u' '));
        QVERIFY(program.waitForFinished(20000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        // Looks for a part, not the whole, since the help rows name just one word of a longer
        // text.
        QVERIFY2(QString::fromUtf8(program.readAllStandardOutput()).contains(output), qPrintable(option));
    }
};

// Supplies main with a QApplication, which the widgets above need.
QTEST_MAIN(DesktopTest)
#include "desktop_test.moc"
