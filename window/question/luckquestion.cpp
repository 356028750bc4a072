#include "window/question/luckquestion.h"

#include <QApplication>
#include <QCheckBox>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

namespace {

// Keeps the user's input away from the main window while a question waits,
// as a modal dialog would, but lets the window system's close through.
class InputBlocker : public QObject {
public:
    InputBlocker(QWidget* mainWindow, QWidget* question)
        : main_(mainWindow)
        , question_(question)
    {
        qApp->installEventFilter(this);
    }
    ~InputBlocker() override { qApp->removeEventFilter(this); }
    InputBlocker(const InputBlocker&) = delete;
    InputBlocker& operator=(const InputBlocker&) = delete;

protected:
    bool eventFilter(QObject* target, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::ShortcutOverride:
            // Accepted as if a field wanted the key: no shortcut of the main
            // window fires. Escape is the question's own (Nein), never the
            // main window's "Kampf abbrechen".
            if (!inMainWindow(target) && !(inQuestion(target) && isEscape(event)))
                return false;
            event->accept();
            return true;
        case QEvent::MouseButtonPress:
            // A click on the main window brings the question back to the front.
            if (!inMainWindow(target))
                return false;
            QTimer::singleShot(0, question_, [q = question_] { q->activateWindow(); });
            return true;
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
            return inMainWindow(target);
        default:
            return false;
        }
    }

private:
    static bool isEscape(QEvent* event) { return static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape; }
    bool inQuestion(QObject* target) const
    {
        auto* w = qobject_cast<QWidget*>(target);
        return w && w->window() == question_;
    }
    bool inMainWindow(QObject* target) const
    {
        if (auto* w = qobject_cast<QWidget*>(target))
            return w->window() == main_;
        if (auto* window = qobject_cast<QWindow*>(target))
            return window == main_->windowHandle();
        return false;
    }

    QWidget* main_;
    QWidget* question_;
};

} // namespace

LuckQuestion::LuckQuestion(const QString& text, QWidget* mainWindow)
    : QMessageBox(QMessageBox::NoIcon, QStringLiteral("Fehdomat"), text, QMessageBox::Yes | QMessageBox::No,
                  mainWindow)
    , mainWindow_(mainWindow)
{
    setTextFormat(Qt::PlainText);
    button(QMessageBox::Yes)->setText(QStringLiteral("&Ja"));
    button(QMessageBox::No)->setText(QStringLiteral("&Nein"));
    abort_ = addButton(QStringLiteral("&Kampf abbrechen"), QMessageBox::RejectRole);
    setDefaultButton(QMessageBox::Yes);
    setEscapeButton(QMessageBox::No);
    setWindowModality(Qt::NonModal);
}

void LuckQuestion::offerAutoAnswer()
{
    if (!auto_) {
        auto_ = new QCheckBox(QStringLiteral("Für den Rest dieses Kampfes die bessere Antwort geben"));
        setCheckBox(auto_);
    }
}

bool LuckQuestion::autoAnswerTicked() const { return auto_ && auto_->isChecked(); }

LuckQuestion::Answer LuckQuestion::ask()
{
    {
        const InputBlocker blocker(mainWindow_, this);
        QEventLoop loop;
        connect(this, &QDialog::finished, &loop, &QEventLoop::quit);
        show();
        activateWindow();
        loop.exec(QEventLoop::DialogExec);
    }
    const QRect covered = frameGeometry();
    hide();
    const QRect area = QRect(mainWindow_->mapFromGlobal(covered.topLeft()), covered.size()) & mainWindow_->rect();
    repaintUncovered(area);
    if (awaitUncovered_)
        awaitExpose(area);

    if (clickedButton() == abort_)
        return Answer::Abort;
    return clickedButton() == button(QMessageBox::Yes) ? Answer::Yes : Answer::No;
}

namespace {

// Ends `loop` when the window is exposed.
class ExposeWatcher : public QObject {
public:
    ExposeWatcher(QWindow* window, QEventLoop& loop)
        : window_(window)
        , loop_(loop)
    {
        window_->installEventFilter(this);
    }
    ~ExposeWatcher() override { window_->removeEventFilter(this); }
    ExposeWatcher(const ExposeWatcher&) = delete;
    ExposeWatcher& operator=(const ExposeWatcher&) = delete;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Expose)
            QTimer::singleShot(0, &loop_, &QEventLoop::quit); // after the window has shown itself
        return false;
    }

private:
    QWindow* window_;
    QEventLoop& loop_;
};

// Enough for a window manager to take the question's frame away.
constexpr int kExposeWaitMs = 150;

} // namespace

// A window manager removes the question's frame a moment after the question
// hides; only then can the window show what was under it. Waits for that,
// briefly, where nothing else would show it before a long visible roll.
void LuckQuestion::awaitExpose(QRect area)
{
    QWindow* window = mainWindow_->windowHandle();
    if (!window || !mainWindow_->isVisible() || area.isEmpty())
        return;
    QEventLoop loop;
    const ExposeWatcher watcher(window, loop);
    QTimer::singleShot(kExposeWaitMs, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

// Every widget under `area` is painted anew and the window shown at once:
// a repaint of the window alone would leave out the children that paint
// their own background, such as the log.
void LuckQuestion::repaintUncovered(QRect area)
{
    if (area.isEmpty())
        return;
    for (QWidget* child : mainWindow_->findChildren<QWidget*>()) {
        if (child->isWindow() || !child->isVisible())
            continue;
        const QRect inChild = QRect(child->mapFrom(mainWindow_, area.topLeft()), area.size()) & child->rect();
        if (!inChild.isEmpty())
            child->update(inChild);
    }
    mainWindow_->repaint(area);
}

void LuckQuestion::dismiss() { done(QMessageBox::No); }

void LuckQuestion::setFleeKey(const QKeySequence& key, std::function<void()> flee)
{
    fleeKey_ = key;
    flee_ = std::move(flee);
}

void LuckQuestion::keyPressEvent(QKeyEvent* event)
{
    if (flee_ && !fleeKey_.isEmpty() && QKeySequence(event->keyCombination()) == fleeKey_) {
        flee_();
        return;
    }
    QMessageBox::keyPressEvent(event);
}
