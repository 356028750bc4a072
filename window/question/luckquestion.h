#pragma once
// The luck question of a running fight: Ja, Nein or "Kampf abbrechen".
//
// It waits for its answer like a modal dialog, and the main window takes no
// input meanwhile, but the main window is not blocked for the window system:
// its close button still reaches it and can end the question, the fight and
// the program.
#include <QKeySequence>
#include <QMessageBox>

#include <functional>

class QCheckBox;

class LuckQuestion : public QMessageBox {
    Q_OBJECT
public:
    enum class Answer { Yes, No, Abort };

    // `text` separates its lines with "\n".
    LuckQuestion(const QString& text, QWidget* mainWindow);

    // The chances after each answer, under the question.
    void setChances(const QString& text) { setInformativeText(text); }
    // Offers to answer the rest of the fight's questions by the odds.
    void offerAutoAnswer();
    bool autoAnswerTicked() const;

    // Shows the question and returns its answer. Escape and the question's
    // own close button answer No. Before it returns, the part of the main
    // window it covered is painted again, so no picture of it stays behind
    // while a visible roll keeps the window busy.
    Answer ask();
    // Lets ask() wait, briefly, until the window system has shown the main
    // window again where the question stood: before a visible roll, which
    // keeps the window from showing anything for over a second.
    void setAwaitUncovered(bool wait) { awaitUncovered_ = wait; }
    // Ends a waiting ask() from outside, as if it were closed (No).
    void dismiss();

    QAbstractButton* abortButton() const { return abort_; }
    // A key that keeps its meaning in the main window while the question
    // waits (the flight's), and what it does there.
    void setFleeKey(const QKeySequence& key, std::function<void()> flee);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void repaintUncovered(QRect area);
    void awaitExpose(QRect area);

    QWidget* mainWindow_;
    QAbstractButton* abort_;
    QCheckBox* auto_ = nullptr;
    bool awaitUncovered_ = false;
    QKeySequence fleeKey_;
    std::function<void()> flee_;
};
