#include "window/rules/fightrules.h"
#include "window/form/form1.h"

#include "window/dice/owndicepanel.h"
#include "window/dice/owndicesetting.h"

#include "window/files/herofiles.h"
#include "window/chances/liveodds.h"
#include "window/question/luckquestion.h"

#include "fight/convert.h"
#include "log/logview.h"
#include "odds/oddstext.h"
#include "fight/random.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>


namespace {

constexpr int kLeftWidth = 436;
constexpr int kHeroHeight = 100;
constexpr int kStripHeight = 39;

QFont windowFont()
{
    QFont f;
    f.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(11);
    return f;
}

template <class W>
W* place(W* w, const char* name, int x, int y, int width, int height)
{
    w->setObjectName(QString::fromLatin1(name));
    w->setGeometry(x, y, width, height);
    return w;
}

QLabel* label(QWidget* parent, const char* name, const char* text, int x, int y)
{
    auto* l = new QLabel(QString::fromUtf8(text), parent);
    l->setObjectName(QString::fromLatin1(name));
    l->move(x, y);
    l->adjustSize(); // labels size themselves to their text
    return l;
}

QLineEdit* edit(QWidget* parent, const char* name, const char* text, int x, int y, int width)
{
    return place(new QLineEdit(QString::fromUtf8(text), parent), name, x, y, width, 21);
}

// A check box as wide as its design width allows, but never over the field beside it.
QCheckBox* checkBox(QWidget* parent, const char* name, const char* text, int x, int y)
{
    auto* c = new QCheckBox(QString::fromUtf8(text), parent);
    return place(c, name, x, y, std::min(97, c->sizeHint().width()), 17);
}

} // namespace

std::vector<QWidget*> TMonsterRow::controls() const
{
    return {strengthLabel, skillLabel, damageLabel, strengthEdit, skillEdit, damageEdit, oneHitBox, removeButton};
}

TForm1::TForm1(QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Morvaheim (Fehdomat)"));
    setFont(windowFont());
    clientArea = new QWidget;
    clientArea->setObjectName(QStringLiteral("clientArea"));
    // On a screen narrower than the fight's least width (a small one at a
    // large scale factor) the window still fits it: the fight scrolls.
    auto* scroller = new QScrollArea;
    scroller->setObjectName(QStringLiteral("clientScroller"));
    scroller->setWidgetResizable(true);
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setFocusPolicy(Qt::NoFocus); // no stop of its own between the fields
    scroller->setWidget(clientArea);
    setCentralWidget(scroller);
    buildControls();
    buildBars();
    clientArea->installEventFilter(this); // both halves follow its size
    clientArea->setMinimumSize(minimumClientSize());
    move(189, 100);
    // The client area of an 835 × 481 window, with the two bars around it.
    resize(kDesignedWidth, 454 + menuBar()->sizeHint().height() + statusBar()->sizeHint().height());
    FormCreate();
    connectCapabilities();
}

TForm1::~TForm1() = default;

void TForm1::buildControls()
{
    Panel1 = place(new QWidget(clientArea), "Panel1", 0, 0, kLeftWidth, 454);
    GroupBox2 = place(new FramedGroupBox(QStringLiteral("Held"), Panel1), "GroupBox2", 0, 0, kLeftWidth, kHeroHeight);
    Label4 = label(GroupBox2, "Label4", "Stärke:", 8, 21);
    Edit4 = edit(GroupBox2, "Edit4", "", 45, 16, 36);
    Label5 = label(GroupBox2, "Label5", "Gewandheit:", 85, 21);
    Edit5 = edit(GroupBox2, "Edit5", "", 148, 16, 37);
    CheckBox2 = checkBox(GroupBox2, "CheckBox2", "Glück:", 192, 18);
    Edit8 = edit(GroupBox2, "Edit8", "0", 252, 16, 37);
    Label1 = label(GroupBox2, "Label1", "Mindestglück:", 296, 20);
    Edit1 = edit(GroupBox2, "Edit1", "6", 372, 16, 37);
    Label6 = label(GroupBox2, "Label6", "Extraschaden:", 6, 53);
    Edit6 = edit(GroupBox2, "Edit6", "0", 77, 48, 36);
    Label7 = label(GroupBox2, "Label7", "Extraverletzung:", 118, 52);
    Edit7 = edit(GroupBox2, "Edit7", "0", 199, 49, 36);
    CheckBox1 = checkBox(GroupBox2, "CheckBox1", "schnell", 8, 75);
    Button1 = place(new QPushButton(QStringLiteral("&KAMPF"), GroupBox2), "Button1", 96, 72, 75, 25);
    Button3 = place(new QPushButton(QStringLiteral("&Chancen"), GroupBox2), "Button3", 180, 72, 75, 25);
    rulesButton = place(new QPushButton(QStringLiteral("Sonder&regeln …"), GroupBox2), "rulesButton", 264, 72, 130, 25);
    fleeButton = place(new QPushButton(QStringLiteral("Fliehen"), GroupBox2), "fleeButton", 264, 72, 130, 25);

    monsterList = place(new FramedGroupBox(QStringLiteral("Monster"), Panel1), "monsterList", 0, kHeroHeight, kLeftWidth, 354);
    Button2 = place(new QPushButton(QStringLiteral("Neues Monster"), monsterList), "Button2", 8, 19, 75, 25);
    Label2 = label(monsterList, "Label2", "Kampfweise:", 88, 24);
    attackNacheinander = place(new QRadioButton(QStringLiteral("nacheinander"), monsterList), "attackNacheinander", 152, 24, 89, 17);
    attackNacheinander->setChecked(true);
    attackOneDefendAll = place(new QRadioButton(QStringLiteral("gleichzeitig, nur 1er verletztbar"), monsterList),
                               "attackOneDefendAll", 240, 24, 177, 17);

    rowScroller = new QScrollArea(monsterList);
    rowScroller->setObjectName(QStringLiteral("rowScroller"));
    rowScroller->setFrameShape(QFrame::NoFrame);
    rowScroller->setFocusPolicy(Qt::NoFocus); // Tab goes through the rows, not to their frame
    rowScroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    rowScroller->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    rowScroller->setWidgetResizable(false);
    // A slim bar that fits between the "weg" buttons and the group's edge.
    rowScroller->verticalScrollBar()->setStyleSheet(QStringLiteral(
        "QScrollBar:vertical { width: 7px; background: transparent; margin: 0; }"
        "QScrollBar::handle:vertical { background: palette(mid); border-radius: 3px; min-height: 20px; }"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }"));
    rowScroller->viewport()->setAutoFillBackground(false);
    rowPanel = new QWidget;
    rowPanel->setObjectName(QStringLiteral("rowPanel"));
    rowPanel->setAutoFillBackground(false);
    rowScroller->setWidget(rowPanel);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && rowPanel->isAncestorOf(now))
            rowScroller->ensureWidgetVisible(now, 0, 4);
    });

    Panel2 = place(new QWidget(clientArea), "Panel2", kLeftWidth, 0, 391, 454);
    ListBox1 = place(new LogView(Panel2), "ListBox1", 0, 0, 391, 454 - kStripHeight);
    Panel3 = place(new BevelPanel(Panel2), "Panel3", 0, 454 - kStripHeight, 391, kStripHeight);
    ImageList1 = makeDieFaces();
    PaintBox1 = place(new DiceStrip(ImageList1, Panel3), "PaintBox1", 2, 2, 387, 35);
    ownDiceBox = new QCheckBox(QStringLiteral("Eigene Würfel"), Panel3);
    ownDiceBox->setObjectName(QStringLiteral("ownDiceBox"));
    ownDiceBox->raise(); // over the strip's end, which draws nothing there
    ownDicePanel = new OwnDicePanel(PaintBox1, Panel2);
    connect(ownDicePanel, &OwnDicePanel::visibilityChanged, this, &TForm1::layoutHalves);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setSingleShot(true);
    Timer1->setInterval(100);

    connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
    // KAMPF from anywhere in the window; Return alone stays with the field.
    auto* fightKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return), this);
    fightKey->setKeys({QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)});
    connect(fightKey, &QShortcut::activated, Button1, &QPushButton::click);
    connect(Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TForm1::Button3Click);
    connect(Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);
    connect(PaintBox1, &DiceStrip::clicked, this, &TForm1::PaintBox1Click);
}

void TForm1::FormCreate()
{
    fight::Randomize();
    monsterRows.clear();
    addMonsterRow();
}

void TForm1::FormShow()
{
    lineHeights = measureLineHeights(ListBox1->font());
    ListBox1->setLineHeights(lineHeights);
}

void TForm1::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // Buttons and boxes show their focus from the start, not only after the
    // first Tab (showing the window clears this).
    setAttribute(Qt::WA_KeyboardFocusChange);
    closing_ = false;
    if (!shownOnce_) {
        shownOnce_ = true;
        // On a small screen the window manager may leave a part of it outside:
        // placed before it is mapped, and again once its frame is known.
        fitLeastSizeToScreen();
        placeOnScreen(this);
        QTimer::singleShot(300, this, [this] {
            fitLeastSizeToScreen(); // the frame is known now
            placeOnScreen(this);
        });
        FormShow();
        // The form's first control, not the first of the docks beside it.
        if (!focusWidget() || !clientArea->isAncestorOf(focusWidget()))
            Button2->setFocus(Qt::OtherFocusReason);
    }
}

// The window's least size is the fight's, where the screen has room for it;
// on a smaller screen the window may be as small as the screen, and scrolls.
void TForm1::fitLeastSizeToScreen()
{
    if (!screen())
        return;
    const QSize around = frameGeometry().size() - centralWidget()->size(); // frame, menu and status bar
    const QSize room = screen()->availableGeometry().size() - around;
    centralWidget()->setMinimumSize(clientArea->minimumSize().boundedTo(room.expandedTo(QSize(100, 100))));
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == clientArea && event->type() == QEvent::Resize)
        layoutHalves();
    return QMainWindow::eventFilter(watched, event);
}

// The left half keeps its width; the log and the monster group take the change.
void TForm1::layoutHalves()
{
    const int w = clientArea->width();
    const int h = clientArea->height();
    const int right = std::max(0, w - kLeftWidth);
    Panel1->setGeometry(0, 0, kLeftWidth, h);
    GroupBox2->setGeometry(0, 0, kLeftWidth, kHeroHeight);
    monsterList->setGeometry(0, kHeroHeight, kLeftWidth, std::max(0, h - kHeroHeight));
    rowScroller->setGeometry(kRowOrigin.x(), kRowOrigin.y(), kLeftWidth - 2 * kRowOrigin.x(),
                             std::max(0, monsterList->height() - kRowOrigin.y() - 2));
    Panel2->setGeometry(kLeftWidth, 0, right, h);
    // A roll asked of the player takes its room above the strip, from the log.
    const int asking = !ownDicePanel->isVisible()       ? 0
                       : ownDicePanel->hasHeightForWidth() ? ownDicePanel->heightForWidth(right)
                                                           : ownDicePanel->sizeHint().height();
    ListBox1->setGeometry(0, 0, right, std::max(0, h - kStripHeight - asking));
    ownDicePanel->setGeometry(0, std::max(0, h - kStripHeight - asking), right, asking);
    Panel3->setGeometry(0, h - kStripHeight, right, kStripHeight);
    PaintBox1->setGeometry(2, 2, std::max(0, right - 4), kStripHeight - 4);
    // The tick box lies on the strip's right end, clear of the dice in its middle.
    const int box = ownDiceBox->sizeHint().width() + 6;
    ownDiceBox->setGeometry(std::max(2, right - 2 - box), (kStripHeight - ownDiceBox->sizeHint().height()) / 2, box,
                            ownDiceBox->sizeHint().height());
}

// The left half always whole, with the monster header and the first row; the
// log wide enough for the two dice and its usual lines.
QSize TForm1::minimumClientSize() const
{
    QFont bold = ListBox1->font();
    bold.setBold(true);
    const QFontMetrics fm(bold);
    int longest = 0;
    for (const char* line : {"Unentschieden: niemand kann mehr verletzt werden",
                             "Du wurdest verletzt (Rundenschaden). Neue Stärke: -999",
                             "Das Monster wurde verletzt. Neue Stärke: -999"})
        longest = std::max(longest, fm.horizontalAdvance(QString::fromUtf8(line)));
    const int frame = 2 * ListBox1->frameWidth();
    const int logWidth = 4 + longest + 4 + style()->pixelMetric(QStyle::PM_ScrollBarExtent) + frame;
    // Two faces in the middle and the tick box beside them on each side's half, and the bevel.
    const int diceWidth = 70 + 2 * (ownDiceBox->sizeHint().width() + 6) + 8;
    const int leftHeight = kHeroHeight + rowTop(1) + 2;
    const int rightHeight = kStripHeight + 3 * fm.height() + frame;
    return {kLeftWidth + std::max(logWidth, diceWidth), std::max(leftHeight, rightHeight)};
}

void TForm1::setTabOrders()
{
    std::vector<QWidget*> chain{Button2, attackNacheinander, attackOneDefendAll};
    chain.insert(chain.end(), rowTabOrder_.begin(), rowTabOrder_.end());
    // The rules' buttons after the specified order, which they leave as it was.
    chain.insert(chain.end(), {Edit4, Edit5, Edit6, Edit7, CheckBox2, Edit8, Button1, Button3, CheckBox1, Edit1,
                               rulesButton, fleeButton, ListBox1, ownDiceBox});
    for (std::size_t i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);
}

fight::FightInput TForm1::readInput() const
{
    fight::FightInput in;
    in.fast = CheckBox1->isChecked();
    for (const TMonsterRow& row : monsterRows)
        in.rows.push_back({row.strengthEdit->text().toStdString(), row.skillEdit->text().toStdString(),
                           row.damageEdit->text().toStdString(), row.oneHitBox->isChecked()});
    in.heroStamina = Edit4->text().toStdString();
    in.heroSkill = Edit5->text().toStdString();
    in.luck = Edit8->text().toStdString();
    in.minLuck = Edit1->text().toStdString();
    in.luckTicked = CheckBox2->isChecked();
    in.extraDamage = Edit6->text().toStdString();
    in.roundDamage = Edit7->text().toStdString();
    in.rules = rules_;
    return in;
}

void TForm1::showConvertError(const std::string& message, QLineEdit* field)
{
    // One full stop: a rule's message brings its own.
    const QString text = QString::fromStdString(message);
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Fehdomat"), text.endsWith(u'.') ? text : text + u'.',
                    QMessageBox::Ok, this);
    box.setTextFormat(Qt::PlainText);
    box.exec();
    // Show which field it was.
    if (field) {
        field->setFocus(Qt::OtherFocusReason);
        field->selectAll();
    }
}

std::optional<fight::TFightState> TForm1::readFight()
{
    try {
        return fight::setupFight(readInput());
    } catch (const fight::FieldError& e) {
        QLineEdit* field = fieldEdit(e.where);
        showConvertError(e.message(), field);
        if (!field) // a rule's text, from a file: its dialog shows where
            fightRules->edit(e.where.kind);
        return std::nullopt;
    }
}

QLineEdit* TForm1::fieldEdit(fight::Field where) const
{
    using K = fight::Field::Kind;
    switch (where.kind) {
    case K::RowStamina: return monsterRows.at(where.row).strengthEdit;
    case K::RowSkill: return monsterRows.at(where.row).skillEdit;
    case K::RowDamage: return monsterRows.at(where.row).damageEdit;
    case K::HeroStamina: return Edit4;
    case K::HeroSkill: return Edit5;
    case K::Luck: return Edit8;
    case K::MinLuck: return Edit1;
    case K::ExtraDamage: return Edit6;
    case K::RoundDamage: return Edit7;
    case K::FleeFrom:
    case K::RoundLimit:
    case K::WinAfter:
    case K::LoseAfter:
    case K::SurrenderAt:
    case K::KnockedOutAt: break; // not on the form
    }
    return nullptr;
}

void TForm1::Button1Click()
{
    if (!runningFight_ && ownDicePanel->waiting()) {
        // A roll between fights waits: called off, and the fight starts once it has let go.
        ownDicePanel->cancel();
        QTimer::singleShot(0, this, &TForm1::Button1Click);
        return;
    }
    std::optional<fight::TFightState> next = readFight();
    if (!next)
        return;
    if (runningFight_) {
        // A click from inside the running fight's event processing: that
        // fight stops, and the outer click below starts this one in its place.
        pendingFight_ = std::move(next);
        runningFight_->requestStop();
        return;
    }
    fight::FightResult result;
    while (next && !closing_) {
        ListBox1->clear();
        fight::Fight f(std::move(*next), *this);
        next.reset();
        runningFight_ = &f;
        autoAnswer_ = false;
        emit fightStarted();
        f.run();
        runningFight_ = nullptr;
        result = f.result();
        next = std::exchange(pendingFight_, std::nullopt);
    }
    luckOdds_.reset();
    if (!closing_)
        emit fightFinished(result);
}

void TForm1::closeEvent(QCloseEvent* event)
{
    if (heroFiles_->hasUnsavedChanges()) {
        // The save question stands alone: a waiting luck question steps
        // aside, and comes back with its fight when the close is cancelled.
        LuckQuestion* waiting = luckDialog_;
        if (waiting)
            waiting->hide();
        if (!heroFiles_->maySetAside()) {
            if (waiting && luckDialog_ == waiting)
                waiting->show();
            event->ignore();
            return;
        }
    }
    closing_ = true;
    pendingFight_.reset();
    if (runningFight_)
        runningFight_->requestStop();
    if (luckDialog_)
        luckDialog_->dismiss();
    Timer1->stop();
    event->accept();
    // Said outright: the quit that follows the last window on its own is lost
    // when a fight's inner event loop is the one that sees it.
    QCoreApplication::quit();
}

int TForm1::rollDice(bool fast)
{
    if (runningFight_ && runningFight_->pendingRoll()
        && fight::playerRolls(ownDice->mode(), *runningFight_->pendingRoll())) {
        pacer_.passNow(); // the log up to this roll is on screen
        liveOdds->fightChanged(); // and the chance as the fight now stands, for as long as the player rolls
        const auto stopped = [this] { return closing_ || runningFight_->stopRequested(); };
        if (const std::optional<int> pips = ownDicePanel->askFor(*runningFight_, stopped))
            return *pips;
        runningFight_->requestStop(); // stopped where it stands, as at a luck question
        return 2;
    }
    if (diceSource_)
        return diceSource_(fast);
    if (fast)
        return fight::fastRoll();
    pacer_.passNow(); // the window is up to date before it is busy for a while
    // Input is answered between the frames; a stop (a new KAMPF, the close) ends the tumbling.
    const std::array<int, 2> faces = PaintBox1->roll(
        2, frameDelay_, {true, [this] { return closing_ || (runningFight_ && runningFight_->stopRequested()); }});
    return faces[0] + faces[1] + 2;
}

void TForm1::PaintBox1Click()
{
    // The strip shows the player's dice while their roll waits: a click there throws nothing (and stops nothing),
    // nor while the fight is about to ask for a roll (its window catching up first).
    if (ownDicePanel->waiting() || (runningFight_ && runningFight_->pendingRoll()))
        return;
    if (PaintBox1->rollFrame() < 0) // a click while the dice tumble is no new roll
        rollDice(false);
}

void TForm1::appendLine(std::string_view text, fight::LineKind kind)
{
    ListBox1->appendLine(text, static_cast<int>(kind));
}

bool TForm1::askYesNo(const std::string& text)
{
    pacer_.passNow(); // the log up to the question is on screen
    if (closing_)
        return false;
    // A hero who flees plays for no victory: no chance is asked of the solve.
    const bool fleeing = runningFight_
        && (runningFight_->fleeing()
            || (runningFight_->pendingLuckTest()
                && runningFight_->pendingLuckTest()->phase == fight::PendingLuckTest::Phase::Flight));
    // A large fight's solve still under way holds nobody up: the question comes at once and its
    // chances follow (answered by the odds, it waits for them).
    if (!fleeing && !autoAnswer_ && !liveOdds->fightOdds())
        liveOdds->awaitFightOddsBriefly();
    const bool coming = !fleeing && !autoAnswer_ && !liveOdds->fightOdds() && liveOdds->fightSolving();
    const std::optional<odds::Chances> chances = fleeing || coming ? std::nullopt : luckChances();
    auto adviceOf = [this, fleeing](const std::optional<odds::Chances>& c) {
        return runningFight_ && runningFight_->pendingLuckTest()
            ? odds::questionAdvice(c, runningFight_->state(), *runningFight_->pendingLuckTest(), fleeing)
            : odds::QuestionAdvice{};
    };
    const odds::QuestionAdvice advice = adviceOf(chances);
    if (autoAnswer_ && advice.chances && !advice.chances->undecided)
        return advice.chances->adviseYes; // as the odds advise
    LuckQuestion question(QString::fromUtf8(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")), this);
    question.setAwaitUncovered(runningFight_ && !runningFight_->state().fast);
    if (!advice.text.empty())
        question.setChances(QString::fromStdString(advice.text));
    if (advice.chances)
        question.offerAutoAnswer();
    if (coming) {
        question.setChances(QString::fromUtf8(odds::kChancesComing));
        connect(liveOdds, &LiveOdds::fightOddsReady, &question, [this, &question, adviceOf] {
            const odds::QuestionAdvice later = adviceOf(luckChances());
            question.setChances(QString::fromStdString(later.text));
            if (later.chances)
                question.offerAutoAnswer();
            liveOdds->questionOpened(later.nowText);
        });
    }
    // The flight's key stays the flight's while a question waits: taken for the next round.
    question.setFleeKey(menu.flee->shortcut(), [this] {
        if (menu.flee->isEnabled())
            menu.flee->trigger();
    });
    luckDialog_ = &question;
    liveOdds->questionOpened(advice.nowText);
    const LuckQuestion::Answer answer = question.ask();
    liveOdds->questionClosed();
    luckDialog_ = nullptr;
    if (answer == LuckQuestion::Answer::Abort && runningFight_)
        runningFight_->requestStop(); // the log keeps what it shows
    autoAnswer_ = autoAnswer_ || (answer != LuckQuestion::Answer::Abort && question.autoAnswerTicked());
    return answer == LuckQuestion::Answer::Yes;
}

void TForm1::processPendingEvents()
{
    pacer_.pass();
    fightRules->refreshFlight();
}

bool TForm1::simultaneousMode() const { return attackOneDefendAll->isChecked(); }

bool TForm1::luckTicked() const { return CheckBox2->isChecked(); }
