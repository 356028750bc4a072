// The monster rows: made one per "Neues Monster", removed by their "weg" button.
#include "window/form/form1.h"

#include "window/files/herofile.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>

namespace {

void setTag(QObject* o, int k) { o->setProperty("tag", k); }
int tagOf(const QObject* o) { return o->property("tag").toInt(); }

} // namespace

void TForm1::addMonsterRow()
{
    const int top = rowTop(static_cast<int>(monsterRows.size()));
    monsterRows.emplace_back();
    const int k = static_cast<int>(monsterRows.size()) - 1;
    TMonsterRow& row = monsterRows.back();

    // Positions are monsterList's; the row area starts at kRowOrigin inside it.
    auto put = [&](auto* w, int left, int offset) {
        w->move(QPoint(left, top + offset) - kRowOrigin);
        setTag(w, k);
        w->show();
        return w;
    };
    auto label = [&](const char* text, int left) {
        auto* l = put(new QLabel(QString::fromUtf8(text), rowPanel), left, 5);
        l->adjustSize();
        return l;
    };
    auto edit = [&](const char* text, int left) {
        auto* e = put(new QLineEdit(QString::fromUtf8(text), rowPanel), left, 0);
        e->resize(37, 21);
        return e;
    };
    row.strengthLabel = label("Stärke:", 8);
    row.skillLabel = label("Gewandheit:", 85);
    row.damageLabel = label("Extraschaden:", 189);
    row.strengthEdit = edit("", 45);
    row.skillEdit = edit("", 148);
    row.damageEdit = edit("0", 261);
    row.oneHitBox = put(new QCheckBox(QStringLiteral("1 Treffer statt 2"), rowPanel), 304, 2);
    // A little less room between box and text so that it ends before "weg".
    row.oneHitBox->setStyleSheet(QStringLiteral("QCheckBox { spacing: 3px; }"));
    row.oneHitBox->resize(std::min(97, row.oneHitBox->sizeHint().width()), 17);
    row.removeButton = put(new QPushButton(QStringLiteral("weg"), rowPanel), 402, -2);
    row.removeButton->resize(25, 25);
    connect(row.removeButton, &QPushButton::clicked, this, &TForm1::delMonsterClick);
    row.removeButton->setEnabled(k != 0);

    const char* names[] = {"strengthLabel", "skillLabel", "damageLabel", "strengthEdit",
                           "skillEdit", "damageEdit", "oneHitBox", "removeButton"};
    const std::vector<QWidget*> made = row.controls();
    for (std::size_t i = 0; i < made.size(); ++i)
        made[i]->setObjectName(QString::fromLatin1(names[i]));

    for (QLineEdit* field : {row.strengthEdit, row.skillEdit, row.damageEdit})
        watchInput(field);
    watchInput(row.oneHitBox);

    rowTabOrder_.insert(rowTabOrder_.end(),
                        {row.strengthEdit, row.skillEdit, row.damageEdit, row.oneHitBox, row.removeButton});
    setTabOrders();
    resizeRowPanel();
    updateRowLimit();
}

void TForm1::Button2Click()
{
    if (static_cast<int>(monsterRows.size()) >= herofile::kMaxRows)
        return;
    addMonsterRow();
    // Ready to type into, where the player can see it.
    showRow(monsterRows.back().strengthEdit);
    emit inputChanged();
    emit inputEdited();
}

void TForm1::showRow(QLineEdit* field)
{
    field->setFocus(Qt::OtherFocusReason);
    // The whole row (a line edit alone would only bring its cursor into view).
    const QRect row(field->mapTo(rowPanel, QPoint(0, -2)), QSize(kRowPanelWidth, 25));
    rowScroller->ensureVisible(row.center().x(), row.center().y(), 0, row.height() / 2 + 1);
}

void TForm1::updateRowLimit()
{
    const bool room = static_cast<int>(monsterRows.size()) < herofile::kMaxRows;
    Button2->setEnabled(room);
    Button2->setToolTip(room ? QString()
                             : QStringLiteral("Mehr als %1 Monster fasst eine Heldendatei nicht.").arg(herofile::kMaxRows));
}

void TForm1::newFight()
{
    if (fightRunning()) {
        showStatus(QStringLiteral("Ein neuer Kampf geht erst, wenn dieser zu Ende ist."));
        return;
    }
    sheet::FightSetup next{readInput(), simultaneousMode()};
    next.input.rows = {{"", "", "0", false}};
    next.input.rules = {}; // the book's rules belong to the fight they were printed beside
    applyFight(next);
    showRow(monsterRows.front().strengthEdit);
    emit inputEdited();
}

void TForm1::delMonsterClick()
{
    // The row goes a moment later: its own button is still in its click.
    Timer1->setProperty("tag", tagOf(sender()));
    Timer1->start();
}

void TForm1::Timer1Timer()
{
    Timer1->stop();
    const int k = tagOf(Timer1);
    if (k <= 0 || k >= static_cast<int>(monsterRows.size()))
        return;
    for (QWidget* w : monsterRows[k].controls()) {
        std::erase(rowTabOrder_, w);
        delete w;
    }
    monsterRows[k] = monsterRows.back();
    monsterRows.pop_back();
    const int n = static_cast<int>(monsterRows.size());
    if (k != n) {
        // The former last row takes the removed row's place; no other row moves.
        const int d = n - k;
        for (QWidget* w : monsterRows[k].controls()) {
            setTag(w, k);
            w->move(w->x(), w->y() - 25 * d);
        }
    }
    resizeRowPanel();
    updateRowLimit();
    emit inputChanged();
    emit inputEdited();
}

void TForm1::resizeRowPanel()
{
    const int bottom = rowTop(static_cast<int>(monsterRows.size())) - kRowOrigin.y() + 2;
    rowPanel->resize(kRowPanelWidth, bottom);
}
