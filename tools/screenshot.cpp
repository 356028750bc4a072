// Renders the window after a finished fight of one hero against three
// monsters in the simultaneous mode, with the chances of the next, for the
// README.
//
//   fehdomat_screenshot OUT.png
#include "window/app/application.h"
#include "window/form/form1.h"
#include "window/chances/liveodds.h"
#include "fight/random.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <cstdio>

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: fehdomat_screenshot OUT.png\n");
        return 2;
    }
    QApplication app(argc, argv);
    setUpApplication(app);
    TForm1 form;
    form.show();
    QApplication::processEvents();

    herofile::Sheet sheet{{}, true, {}};
    sheet.input.heroStamina = "24";
    sheet.input.heroSkill = "10";
    sheet.input.extraDamage = "1";
    sheet.input.fast = true;
    sheet.input.rows = {{"12", "8"}, {"10", "9"}, {"8", "10"}};
    form.applySheet(sheet);
    fight::seedRandom(2026);
    form.Button1->click();
    QApplication::processEvents();
    form.setDiceSource(nullptr);
    form.setFrameDelay(std::chrono::milliseconds(0));
    form.rollDice(false); // faces on the strip, as after a roll
    // Luck for the next fight: the status bar shows both chances for it.
    form.CheckBox2->setChecked(true);
    form.Edit8->setText(QStringLiteral("12"));
    form.Edit1->setText(QStringLiteral("0"));
    QElapsedTimer waited;
    waited.start();
    while ((form.liveOdds->busy() || !form.oddsDisplay->isEnabled()) && waited.elapsed() < 30000)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    if (!form.grab().save(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
