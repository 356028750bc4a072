/*
 * Asks the player for the dice of a roll and holds the caller until they are in, while a nested
 * event loop keeps the window live. ask() sets up the roll and its entry, shows the panel and runs
 * the loop; face buttons and keys feed the same entry through type(), back() and take(), and
 * refresh() carries its state to the labels and the dice strip. finish() ends the loop, with true
 * from take() or false from a cancel or the caller's stop condition. One roll waits at a time, as
 * the entry and done_ are shared by all these steps.
 */
#include "window/dice/owndicepanel.h"

#include "window/dice/dicestrip.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QEventLoop>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kHint = QStringLiteral("Tasten 1–6 · Rücktaste: zurück · Enter: Wurf zählt");

QString fromStd(const std::string& s) { return QString::fromStdString(s); }

} // namespace

OwnDicePanel::OwnDicePanel(DiceStrip* strip, QWidget* parent)
    : QFrame(parent)
    , strip_(strip)
{
    setObjectName(QStringLiteral("ownDicePanel"));
    setFrameShape(QFrame::StyledPanel);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QStringLiteral("Eigene Würfel"));
    prompt_ = new QLabel(this);
    prompt_->setObjectName(QStringLiteral("ownDicePrompt"));
    QFont bold = prompt_->font();
    bold.setBold(true);
    prompt_->setFont(bold);
    summary_ = new QLabel(this);
    summary_->setObjectName(QStringLiteral("ownDiceSummary"));
    word_ = new QLabel(this);
    word_->setObjectName(QStringLiteral("ownDiceWord"));
    word_->setWordWrap(true);

    auto* top = new QHBoxLayout;
    top->addWidget(prompt_, 1);
    top->addWidget(summary_);
    auto* faces = new QHBoxLayout;
    faces->setSpacing(3);
    // The icons take their own pixmaps from these pictures, so the set may go when the constructor
    // ends.
    const DieFaces images = makeDieFaces();
    for (int i = 0; i < 6; ++i) {
        auto* b = new QToolButton(this);
        b->setObjectName(QStringLiteral("ownDiceFace%1").arg(i + 1));
        b->setIcon(QIcon(QPixmap::fromImage(images[static_cast<std::size_t>(i)])));
        b->setIconSize(QSize(20, 20));
        b->setFocusPolicy(Qt::NoFocus); // the keys stay with the panel
        b->setAccessibleName(QString::number(i + 1));
        b->setToolTip(QStringLiteral("%1 Augen (Taste %1)").arg(i + 1));
        // A tapped face goes the way of a typed key: the button with i = 3 types "4".
        connect(b, &QToolButton::clicked, this, [this, i] { type(QString::number(i + 1)); });
        faceButtons_[static_cast<std::size_t>(i)] = b;
        faces->addWidget(b);
    }
    back_ = new QPushButton(QStringLiteral("Zurück"), this);
    back_->setObjectName(QStringLiteral("ownDiceBack"));
    back_->setToolTip(QStringLiteral("Den letzten Würfel zurücknehmen (Rücktaste)"));
    take_ = new QPushButton(QStringLiteral("Übernehmen"), this);
    take_->setObjectName(QStringLiteral("ownDiceTake"));
    take_->setToolTip(QStringLiteral("Der Wurf zählt (Enter)"));
    cancel_ = new QPushButton(this);
    cancel_->setObjectName(QStringLiteral("ownDiceCancel"));
    for (QPushButton* b : {back_, take_, cancel_}) {
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoDefault(false);
    }
    faces->addSpacing(6);
    faces->addWidget(back_);
    faces->addWidget(take_);
    faces->addStretch(1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(word_, 1);
    bottom->addWidget(cancel_);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(6, 4, 6, 4);
    column->setSpacing(3);
    column->addLayout(top);
    column->addLayout(faces);
    column->addLayout(bottom);

    connect(back_, &QPushButton::clicked, this, &OwnDicePanel::back);
    connect(take_, &QPushButton::clicked, this, &OwnDicePanel::take);
    // In a fight this only asks for the stop; the wait ends once `stopped` comes true and the
    // watch in ask() sees it. Between fights the panel ends the wait itself.
    connect(cancel_, &QPushButton::clicked, this, [this] {
        if (inFight_)
            emit stopFightAsked(); // the fight stops where it stands, and with it this roll
        else
            cancel();
    });
    hide();
}

std::optional<std::array<int, 2>> OwnDicePanel::ask(const fight::OwnRoll& roll, std::function<bool()> stopped,
                                                    bool inFight)
{
    // The window stays live during a wait, so a second ask() can arrive inside the first; it gets
    // no dice, and the first keeps its entry and its loop. A roll already called off never shows
    // the panel.
    if (waiting_ || (stopped && stopped()))
        return std::nullopt;
    // Set before refresh() and show(): the first reads the roll and the entry, and the second
    // emits visibilityChanged(), whose receivers already find waiting() true.
    roll_ = roll;
    entry_ = fight::DiceEntry(roll.dice);
    inFight_ = inFight;
    waiting_ = true;
    cancel_->setText(inFight ? QStringLiteral("Kampf abbrechen") : QStringLiteral("Abbrechen"));
    cancel_->setToolTip(inFight ? QStringLiteral("Den Kampf hier beenden (Esc)") : QStringLiteral("Nicht würfeln (Esc)"));
    refresh();
    show();
    setFocus(Qt::OtherFocusReason);

    bool counted = false;
    QEventLoop loop;
    // Refers to this call's own `counted` and `loop`, so it must be cleared before ask() returns;
    // finish() does nothing while it is empty.
    done_ = [&](bool c) {
        counted = c;
        loop.quit();
    };
    // A stop of the fight from elsewhere (KAMPF, the close, a key) ends the wait.
    QTimer watch;
    if (stopped) {
        connect(&watch, &QTimer::timeout, this, [&] {
            if (stopped())
                finish(false);
        });
        // `stopped` can only be asked, it sends no signal, so it is looked at every 30 ms; a stop
        // is noticed about that much later at most while the loop is free.
        watch.start(30);
    }
    // On the whole application only while a roll waits, so at other times no key press passes
    // through this filter.
    qApp->installEventFilter(this);
    loop.exec();
    qApp->removeEventFilter(this);
    done_ = nullptr;
    // Before hide(), so that whoever hears visibilityChanged() finds the panel no longer waiting.
    waiting_ = false;
    hide();
    if (!counted)
        return std::nullopt;
    // Pips, not picture indices: 3 and 5 give {3, 5}, a single 4 gives {4, 0}, so callers may add
    // both places whatever the number of dice.
    return std::array<int, 2>{entry_.face(0), entry_.dice() == 2 ? entry_.face(1) : 0};
}

std::optional<int> OwnDicePanel::askFor(const fight::Fight& running, std::function<bool()> stopped)
{
    // The fight must have a pending roll when this is called: it is dereferenced without a check.
    const fight::TFightState& s = running.state();
    const auto faces = ask(fight::ownRoll(*running.pendingRoll(), s, static_cast<int>(s.monsters.size())),
                           std::move(stopped), true);
    return faces ? std::optional((*faces)[0] + (*faces)[1]) : std::nullopt;
}

void OwnDicePanel::cancel() { finish(false); }

void OwnDicePanel::finish(bool counted)
{
    if (done_)
        done_(counted);
}

QString OwnDicePanel::promptText() const { return prompt_->text(); }
QString OwnDicePanel::summaryText() const { return summary_->text(); }
QString OwnDicePanel::wordText() const { return word_->text(); }

void OwnDicePanel::type(const QString& key)
{
    // type() of the entry returns the refusal, if any; an empty word brings the hint back in
    // refresh().
    if (waiting_)
        refresh(fromStd(entry_.type(key.toStdString())));
}

void OwnDicePanel::back()
{
    // Where there was nothing to take back, the panel is left as it is, with its last word still
    // showing.
    if (waiting_ && entry_.back())
        refresh();
}

void OwnDicePanel::take()
{
    if (!waiting_)
        return;
    // An empty refusal means the entry is accepted. Otherwise the wait goes on with the reason
    // shown, so Enter pressed too early loses no dice.
    if (const std::string refusal = entry_.take(); !refusal.empty())
        return refresh(fromStd(refusal));
    finish(true);
}

void OwnDicePanel::refresh(const QString& word)
{
    prompt_->setText(fromStd(roll_.prompt));
    summary_->setText(fromStd(fight::entrySummary(roll_, entry_)));
    word_->setText(word.isEmpty() ? kHint : word);
    back_->setEnabled(entry_.count() > 0);
    // The strip counts faces from 0 and takes -1 for none: with a 4 entered as the first of two
    // dice it gets 3 and -1, and draws the left die where it will stay when the second one comes.
    const int first = entry_.count() > 0 ? entry_.face(0) - 1 : -1;
    const int second = entry_.dice() == 2 ? (entry_.count() > 1 ? entry_.face(1) - 1 : -1) : -1;
    // The strip shows the dice as entered; a die still missing leaves its place empty.
    strip_->drawCentred(entry_.dice(), first, second);
    // Screen readers get the prompt and every die in order, a missing one as face 0.
    QStringList spoken;
    for (int i = 0; i < entry_.dice(); ++i)
        spoken << fromStd(fight::dieLabel(i, i < entry_.count() ? entry_.face(i) : 0));
    setAccessibleDescription(fromStd(roll_.prompt) + QStringLiteral(". ") + spoken.join(QStringLiteral(", ")));
}

bool OwnDicePanel::takeKey(QKeyEvent* event)
{
    // Shift and the keypad flag are not in this mask, so digits from the number pad count like
    // those of the top row.
    if (!waiting_ || event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false; // the window's shortcuts stay the window's
    switch (event->key()) {
    case Qt::Key_Backspace:
        back();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        take();
        return true;
    default:
        // Every digit is claimed, not just 1 to 6, so that the entry judges it and the key does
        // not act elsewhere in the window.
        if (event->key() >= Qt::Key_0 && event->key() <= Qt::Key_9) {
            type(event->text());
            return true;
        }
        return false;
    }
}

bool OwnDicePanel::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !waiting_)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    // The panel's own keys are left to keyPressEvent(), which also knows Escape and wrong
    // characters. Other windows and modal dialogs keep theirs. The cast fails for objects that are
    // not widgets, such as the window handle, which sees a key press before the focused widget
    // does.
    if (!widget || widget == this || isAncestorOf(widget) || widget->window() != window()
        || QApplication::activeModalWidget())
        return false;
    // A field keeps its typing; a focused button keeps its Enter.
    if (qobject_cast<QLineEdit*>(widget) || qobject_cast<QAbstractSpinBox*>(widget) || qobject_cast<QTextEdit*>(widget)
        || qobject_cast<QPlainTextEdit*>(widget))
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // Only Enter is left to the button; a digit or Backspace typed while a button has the focus
    // still goes to the roll.
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (enter && qobject_cast<QAbstractButton*>(widget))
        return false;
    // True swallows the key, so the focused widget does not act on it as well; for any other key,
    // Escape included, it goes on as usual.
    return takeKey(key);
}

void OwnDicePanel::keyPressEvent(QKeyEvent* event)
{
    if (takeKey(event))
        return;
    if (!waiting_ || event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
        QFrame::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Escape:
        if (!inFight_) { // in a fight, Escape is "Kampf abbrechen"'s
            cancel();
            return;
        }
        // Passed to the base class below, which leaves it unhandled, so that it travels on to the
        // parent widgets.
        break;
    default:
        if (const QString text = event->text(); !text.isEmpty() && text.at(0).isPrint()) {
            type(text); // refused with a word: no die shows that
            return;
        }
    }
    QFrame::keyPressEvent(event);
}

void OwnDicePanel::showEvent(QShowEvent* event)
{
    QFrame::showEvent(event);
    emit visibilityChanged();
}

void OwnDicePanel::hideEvent(QHideEvent* event)
{
    QFrame::hideEvent(event);
    emit visibilityChanged();
}
