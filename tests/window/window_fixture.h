#pragma once
// What the window tests share: the log as lines, an answerer for every
// dialog, scripted dice, and a fresh window per test that fails a test
// instead of hanging it.
#include "window/form/form1.h"
#include "window/question/luckquestion.h"

#include "log/logview.h"

#include <QCheckBox>
#include <QLineEdit>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <deque>
#include <functional>
#include <memory>
#include <optional>

struct LogLine {
    int kind;
    QString text;
    bool operator==(const LogLine&) const = default;
};

inline QList<LogLine> logOf(const TForm1& w)
{
    QList<LogLine> lines;
    for (int i = 0; i < w.ListBox1->count(); ++i)
        lines.append({w.ListBox1->kind(i), w.ListBox1->text(i)});
    return lines;
}

// Answers every message box that opens, the luck question included, from a
// queue, and records it. A box that nobody expected is closed at once (a
// luck question with "Kampf abbrechen", any other box with its escape
// button) and noted, so that a test fails instead of waiting forever.
class DialogAnswerer : public QObject {
public:
    struct Seen {
        QString title;
        QString text;
        QMessageBox::Icon icon;
        QMessageBox::StandardButtons buttons;
        QString informative;
        QMessageBox::StandardButton defaultButton;
    };
    // Abort stands for "Kampf abbrechen".
    static constexpr auto Abort = QMessageBox::Abort;
    std::deque<QMessageBox::StandardButton> answers;
    std::optional<QMessageBox::StandardButton> otherwise; // once the queue is empty
    QList<Seen> seen;
    QStringList unexpected;
    std::function<void(QMessageBox*)> instead; // act on the box instead of answering it
    std::function<void(QMessageBox*)> answered; // right after the answer
    std::function<void(QDialog*)> otherDialog;  // any other dialog (a file dialog), instead of rejecting it

    DialogAnswerer()
    {
        connect(&poll_, &QTimer::timeout, this, [this] { answer(); });
        poll_.start(5);
    }

private:
    static QMessageBox* openBox()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
                return box;
        return nullptr;
    }
    // Any other dialog that waits for an answer (a file dialog, say).
    static QDialog* openDialog()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible() && !qobject_cast<QMessageBox*>(d))
                return d;
        return nullptr;
    }
    static void click(QMessageBox* box, QMessageBox::StandardButton which)
    {
        auto* question = qobject_cast<LuckQuestion*>(box);
        QAbstractButton* b = which == Abort && question ? question->abortButton() : box->button(which);
        if (!b)
            b = box->escapeButton() ? box->escapeButton() : box->buttons().value(0);
        b->click();
    }
    void answer()
    {
        if (QDialog* other = openDialog()) {
            if (otherDialog)
                return otherDialog(other);
            unexpected << other->windowTitle();
            other->reject();
        }
        QMessageBox* box = openBox();
        if (!box)
            return;
        // A check that failed inside an answerer leaves its box open: close it,
        // and every box after it, so that the test ends with its failure.
        if (QTest::currentTestFailed()) {
            click(box, Abort);
            return;
        }
        if (box == handled_)
            return;
        handled_ = box;
        seen.append({box->windowTitle(), box->text(), box->icon(), box->standardButtons(), box->informativeText(),
                     box->standardButton(box->defaultButton())});
        if (instead) {
            const QPointer<QMessageBox> still(box); // an answerer may run the loop that ends the question
            instead(box);
            if (still && QTest::currentTestFailed() && still->isVisible())
                click(still, Abort);
            return;
        }
        if (answers.empty() && !otherwise) {
            unexpected << box->text();
            click(box, Abort);
            return;
        }
        const auto button = answers.empty() ? *otherwise : answers.front();
        if (!answers.empty())
            answers.pop_front();
        click(box, button);
        if (answered)
            answered(box);
    }

    QTimer poll_;
    QPointer<QMessageBox> handled_;
};

// Scripted dice; may act when a given roll is reached. When the script runs
// out, the running fight is stopped: a broken rule then ends a test at once.
struct Dice {
    std::deque<int> values;
    int rolls = 0;
    std::function<void(int roll)> at = {};
    TForm1* form = nullptr;
    bool ranOut = false;
    int operator()(bool)
    {
        ++rolls;
        if (at)
            at(rolls);
        if (values.empty()) {
            ranOut = true;
            if (form && form->runningFight())
                form->runningFight()->requestStop();
            return 2;
        }
        const int v = values.front();
        values.pop_front();
        return v;
    }
};

// Typing into the window's fields.
inline void fillHero(TForm1& w, const char* stamina, const char* skill)
{
    w.Edit4->setText(QString::fromUtf8(stamina));
    w.Edit5->setText(QString::fromUtf8(skill));
}
inline void fillRow(TForm1& w, int k, const char* stamina, const char* skill, const char* damage = "0")
{
    w.monsterRows[k].strengthEdit->setText(QString::fromUtf8(stamina));
    w.monsterRows[k].skillEdit->setText(QString::fromUtf8(skill));
    w.monsterRows[k].damageEdit->setText(QString::fromUtf8(damage));
}
// "Glück:" ticked with this luck and Mindestglück.
inline void setLuck(TForm1& w, const char* luck, const char* minimum)
{
    w.CheckBox2->setChecked(true);
    w.Edit8->setText(QString::fromUtf8(luck));
    w.Edit1->setText(QString::fromUtf8(minimum));
}
// Hero and monster 10/0 with luck 12 from 0: every wound brings a luck question.
inline void questionAtEveryWound(TForm1& w)
{
    fillHero(w, "10", "0");
    fillRow(w, 0, "10", "0");
    setLuck(w, "12", "0");
}

// A shown window per test. No fight of these tests lasts long: one that does
// is stopped and fails its test, also where it plays with real dice.
struct WindowFixture {
    std::unique_ptr<DialogAnswerer> dialogs;
    std::unique_ptr<TForm1> w;
    QTimer watchdog;
    bool endless = false;

    WindowFixture()
    {
        watchdog.setInterval(10000);
        QObject::connect(&watchdog, &QTimer::timeout, [this] {
            if (w && w->fightRunning()) {
                endless = true;
                w->runningFight()->requestStop();
            }
        });
    }
    void init()
    {
        dialogs = std::make_unique<DialogAnswerer>();
        w = std::make_unique<TForm1>();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        endless = false;
        watchdog.start();
    }
    void cleanup()
    {
        watchdog.stop();
        const QStringList unexpected = dialogs->unexpected;
        w.reset();
        dialogs.reset();
        QVERIFY2(unexpected.isEmpty(), qPrintable(QStringLiteral("unexpected dialog: ") + unexpected.join(" | ")));
        QVERIFY2(!endless, "a fight did not end and was stopped");
    }
    void useDice(Dice& dice)
    {
        dice.form = w.get();
        w->setDiceSource(std::ref(dice));
    }
};
