/*
 * Holds the dock's four pages for the hero's start values, the stores, the way and the journal.
 * Each page hands the user's input to the keeper and takes its display from the keeper's adventure
 * in refresh(), so a refused input gives way to the kept value. The start and stores pages can
 * hold text not yet handed over: pending() finds it by comparing the fields with the adventure,
 * and commit() hands it over. The way and journal lists show the newest entry on top, while the
 * adventure stores the oldest first, so rows are converted before they reach the keeper.
 */
#include "window/adventure/adventurepages.h"

#include "window/adventure/adventurekeeper.h"
#include "window/adventure/elidedlabel.h"

#include "odds/oddstext.h"
#include "sheet/adventuresheet.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QStyledItemDelegate>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The order behind each index i on the start page: the fields, the buttons, their object names and
// the hero values in refresh() all follow it.
constexpr std::array<sheet::Value, 3> kValues{sheet::Value::Skill, sheet::Value::Stamina, sheet::Value::Luck};

// Without keyboard tracking the value lags behind the text while someone types: typing 120 reports
// 120 once, not 1, 12 and 120. That is why pending() compares texts and commit() calls
// interpretText().
QSpinBox* countBox(const char* name)
{
    auto* box = new QSpinBox;
    box->setObjectName(QString::fromLatin1(name));
    box->setRange(0, sheet::kMaxCount);
    box->setKeyboardTracking(false); // one change per value typed, not per digit
    return box;
}

QPushButton* button(const char* text, const char* name)
{
    auto* b = new QPushButton(QString::fromUtf8(text));
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

QString fromStd(const std::string& s) { return QString::fromStdString(s); }

} // namespace

// Return and Enter in a widget that would only pass them on.
class ReturnFilter : public QObject {
public:
    // The parent owns the filter, which works only once it is installed on a widget.
    ReturnFilter(QObject* parent, std::function<void()> pressed)
        : QObject(parent)
        , pressed_(std::move(pressed))
    {
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return false;
        // Returning true swallows the key, so the watched widget does not handle it as well; other
        // keys and events pass through.
        pressed_();
        return true;
    }

private:
    std::function<void()> pressed_;
};

// The items' editors, telling of their first key.
class EditorWatch : public QStyledItemDelegate {
public:
    EditorWatch(QObject* parent, std::function<void()> edited)
        : QStyledItemDelegate(parent)
        , edited_(std::move(edited))
    {
    }
    // Listens to textEdited, which fires for the user's typing but not when the view fills the
    // editor with the cell's text; merely opening a cell is therefore no edit. A spin box has no
    // such signal of its own, so its inner line edit is watched instead.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* line = qobject_cast<QLineEdit*>(editor))
            QObject::connect(line, &QLineEdit::textEdited, this, [this] { edited_(); });
        else if (auto* box = qobject_cast<QAbstractSpinBox*>(editor))
            if (auto* inner = box->findChild<QLineEdit*>())
                QObject::connect(inner, &QLineEdit::textEdited, this, [this] { edited_(); });
        return editor;
    }

private:
    std::function<void()> edited_;
};

namespace {

// The selected row of a list shown newest first, as an index from the oldest.
int oldestFirst(const QListWidget* list)
{
    // With five rows, row 0 gives 4 and row 4 gives 0; with no row selected the result is -1,
    // which callers must test. The sum is right only while the list has exactly one row per stored
    // entry.
    const int row = list->currentRow();
    return row < 0 ? -1 : list->count() - 1 - row;
}

} // namespace

// Builds the entry's lines from what was stored with the fight, not from the window as it is now.
// Monsters read stamina first, then skill: two of them may give "Monster 8/7, 6/5 · nacheinander".
// The section, the rules, the note on own dice and the chance appear only where the entry has
// them.
QString journalText(const sheet::JournalEntry& e)
{
    QStringList monsters;
    for (const fight::MonsterRowInput& r : e.fight.input.rows)
        monsters << QStringLiteral("%1/%2").arg(fromStd(r.stamina), fromStd(r.skill));
    QString text = e.section.empty() ? QString() : QStringLiteral("Abschnitt %1 · ").arg(fromStd(e.section));
    text += QStringLiteral("Monster %1 · %2")
                .arg(monsters.join(QStringLiteral(", ")),
                     e.fight.simultaneous ? QStringLiteral("gleichzeitig") : QStringLiteral("nacheinander"));
    // The book's rules it was fought by: the same monster under other rules is another fight.
    if (const std::string rules = fight::rulesSummaryOf(e.fight.input.rules); !rules.empty())
        text += QStringLiteral(" · ") + fromStd(rules);
    if (e.ownDice)
        text += QStringLiteral(" · eigene Würfel");
    text += u'\n' + fromStd(e.result);
    if (e.chance)
        text += QStringLiteral("\nSiegchance vorher: %1").arg(fromStd(odds::percentText(*e.chance)));
    return text;
}

// Shows the hero as on arrival in the section, not as they are now. The four texts are put in by a
// single arg() call, so a typed "%2" in one of them stays as typed.
QString visitText(const sheet::Visit& v)
{
    const sheet::HeroValues& h = v.arrival.hero;
    return QStringLiteral("%1 · Stärke %2, Gewandheit %3, Glück %4")
        .arg(fromStd(v.section), fromStd(h.stamina), fromStd(h.skill), fromStd(h.luck));
}

StartPage::StartPage(AdventureKeeper* keeper, std::function<sheet::HeroValues()> readHero, QWidget* parent)
    : QWidget(parent)
    , keeper_(keeper)
    , readHero_(std::move(readHero))
{
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Anfangswert")), 0, 1);
    const char* startNames[] = {"startSkill", "startStamina", "startLuck"};
    const char* restoreNames[] = {"restoreSkill", "restoreStamina", "restoreLuck"};
    for (int i = 0; i < 3; ++i) {
        current[i] = new ElidedLabel(QStringLiteral("Gewandheit 9999 von 9999"));
        start[i] = new QLineEdit;
        start[i]->setObjectName(QString::fromLatin1(startNames[i]));
        start[i]->setMaxLength(sheet::kMaxName);
        start[i]->setAccessibleName(QStringLiteral("Anfangswert %1").arg(QString::fromUtf8(sheet::valueName(kValues[i]))));
        start[i]->setMaximumWidth(60);
        restore[i] = button("Wiederherstellen", restoreNames[i]);
        restore[i]->setAccessibleName(QStringLiteral("%1 wiederherstellen").arg(QString::fromUtf8(sheet::valueName(kValues[i]))));
        grid->addWidget(current[i], i + 1, 0);
        grid->addWidget(start[i], i + 1, 1);
        grid->addWidget(restore[i], i + 1, 2);
        // editingFinished comes with Enter and when the field loses the focus, so a value is
        // handed over without a button. textEdited below only reports that typing has begun.
        connect(start[i], &QLineEdit::editingFinished, this, [this, i] { startEdited(i); });
        connect(start[i], &QLineEdit::textEdited, this, &StartPage::edited);
        // raiseLuck is created after this loop; that works because the lambda reads the member
        // when clicked, not now. The tick is passed along for each of the three values.
        connect(restore[i], &QPushButton::clicked, this,
                [this, i] { keeper_->restore(kValues[i], raiseLuck->isChecked()); });
    }
    raiseLuck = new QCheckBox(QStringLiteral("Anfangsglück +1 beim Wiederherstellen"));
    raiseLuck->setObjectName(QStringLiteral("raiseLuck"));
    raiseLuck->setChecked(true);
    // Row 4, since the heading takes row 0 and the three values rows 1 to 3.
    grid->addWidget(raiseLuck, 4, 0, 1, 3);
    rollHero = button("Held a&uswürfeln", "rollHero");
    rollHero->setToolTip(QStringLiteral("Gewandheit: ein Würfel + 6, Stärke: zwei Würfel + 12, Glück: ein Würfel + 6"));
    connect(rollHero, &QPushButton::clicked, keeper_, &AdventureKeeper::rollHero);
    auto* column = new QVBoxLayout(this);
    column->addLayout(grid);
    column->addWidget(rollHero, 0, Qt::AlignLeft);
    column->addStretch();
}

// The kept start value as its field would show it; an unset one is the empty text, so an empty
// field then counts as unchanged.
QString StartPage::keptText(int i) const
{
    const std::optional<std::int32_t>& kept = keeper_->adventure().start[kValues[i]];
    return kept ? QString::number(*kept) : QString();
}

// Where the value is taken, the keeper's changed() brings the refresh. A refusal sends none, so
// the field is reset here; setText() fires neither textEdited nor editingFinished and cannot lead
// back.
void StartPage::startEdited(int i)
{
    if (!keeper_->setStart(kValues[i], start[i]->text())) // the kept value comes back
        start[i]->setText(keptText(i));
}

// Compares texts, not numbers: with 9 kept, a field showing "10" is pending, one showing "9" is
// not.
bool StartPage::pending() const
{
    for (int i = 0; i < 3; ++i)
        if (start[i]->text() != keptText(i))
            return true;
    return false;
}

// Hands over only the fields that differ, so an untouched one makes no step. The result is true as
// soon as one was handed over, even where the keeper refused it.
bool StartPage::commit()
{
    bool any = false;
    for (int i = 0; i < 3; ++i)
        if (start[i]->text() != keptText(i)) {
            startEdited(i);
            any = true;
        }
    return any;
}

// Runs for changes of the hero's fields as well as of the adventure, since each label joins both:
// a Stärke of 14 with a start of 20 ends in "14 von 20". A dash stands for an empty hero field,
// and "von" is left out where no start is kept.
void StartPage::refresh()
{
    const sheet::HeroValues hero = readHero_();
    const std::string* now[] = {&hero.skill, &hero.stamina, &hero.luck};
    for (int i = 0; i < 3; ++i) {
        const std::optional<std::int32_t>& s = keeper_->adventure().start[kValues[i]];
        QString text = QStringLiteral("%1 %2").arg(QString::fromUtf8(sheet::valueName(kValues[i])),
                                                   now[i]->empty() ? QStringLiteral("–") : fromStd(*now[i]));
        if (s)
            text += QStringLiteral(" von %1").arg(*s);
        current[i]->setFullText(text);
        const QString startText = s ? QString::number(*s) : QString();
        // A field with the focus is left alone, or a refresh from elsewhere would wipe what is
        // being typed.
        if (!start[i]->hasFocus() && start[i]->text() != startText)
            start[i]->setText(startText);
        // Without a start value there is nothing to restore to.
        restore[i]->setEnabled(s.has_value());
    }
}

StoresPage::StoresPage(AdventureKeeper* keeper, QWidget* parent)
    : QWidget(parent)
    , keeper_(keeper)
{
    provisions = countBox("provisions");
    eat = button("Mahlzeit e&ssen", "eat");
    eat->setToolTip(QStringLiteral("Eine Portion Proviant: Stärke + 4, höchstens bis zum Anfangswert"));
    gold = countBox("gold");
    auto* form = new QFormLayout;
    auto* provisionsRow = new QHBoxLayout;
    provisionsRow->addWidget(provisions);
    provisionsRow->addWidget(eat);
    form->addRow(QStringLiteral("&Proviant:"), provisionsRow);
    form->addRow(QStringLiteral("G&old:"), gold);
    // The form makes no buddy for a row that holds a layout; without this line the label's Alt+P
    // would not reach the box.
    qobject_cast<QLabel*>(form->labelForField(provisionsRow))->setBuddy(provisions);

    items = new QTableWidget(0, 2);
    items->setObjectName(QStringLiteral("items"));
    items->setHorizontalHeaderLabels({QStringLiteral("Gegenstand"), QStringLiteral("Anzahl")});
    items->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    items->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    items->verticalHeader()->hide();
    items->setSelectionBehavior(QAbstractItemView::SelectRows);
    items->setSelectionMode(QAbstractItemView::SingleSelection);
    newName = new QLineEdit;
    newName->setObjectName(QStringLiteral("newItemName"));
    newName->setPlaceholderText(QStringLiteral("Neuer Gegenstand"));
    newName->setMaxLength(sheet::kMaxName);
    newCount = countBox("newItemCount");
    newCount->setValue(1);
    addItem = button("Hin&zufügen", "addItem");
    removeItem = button("En&tfernen", "removeItem");
    auto* adding = new QHBoxLayout;
    adding->addWidget(newName, 1);
    adding->addWidget(newCount);
    adding->addWidget(addItem);

    auto* column = new QVBoxLayout(this);
    column->addLayout(form);
    column->addWidget(new QLabel(QStringLiteral("Gegenstände:")));
    column->addWidget(items, 1);
    column->addLayout(adding);
    column->addWidget(removeItem, 0, Qt::AlignLeft);

    // setValue() in refresh() fires this too; refreshing_ keeps a value that came from the keeper
    // from being handed back as a new change. Gold and the table's cells use the same guard.
    connect(provisions, &QSpinBox::valueChanged, this, [this](int n) {
        if (!refreshing_)
            keeper_->setProvisions(n);
    });
    connect(gold, &QSpinBox::valueChanged, this, [this](int n) {
        if (!refreshing_)
            keeper_->setGold(n);
    });
    connect(eat, &QPushButton::clicked, keeper_, &AdventureKeeper::eat);
    connect(addItem, &QPushButton::clicked, this, &StoresPage::add);
    connect(newName, &QLineEdit::returnPressed, this, &StoresPage::add);
    // Enter in the count adds too, as in the name.
    auto* enter = new ReturnFilter(newCount, [this] { add(); });
    // Installed on the box rather than on its line edit, because the line edit passes the focus to
    // the box and key events arrive there.
    newCount->installEventFilter(enter);
    // A count typed counts from its first key (the window's unsaved mark).
    for (QSpinBox* box : {provisions, gold})
        if (auto* line = box->findChild<QLineEdit*>())
            connect(line, &QLineEdit::textEdited, this, &StoresPage::edited);
    // The table does not take ownership of a delegate, so it is made the parent as well.
    items->setItemDelegate(new EditorWatch(items, [this] { emit edited(); }));
    // An edit ended without a change (Escape) leaves nothing pending, and the
    // unsaved mark follows. Connected after the view's own handler, which
    // closes the editor first.
    connect(items->itemDelegate(), &QAbstractItemDelegate::closeEditor, this, &StoresPage::edited);
    // currentRow() is -1 with nothing selected, and the keeper turns the index into an unsigned
    // number, so it has to be tested before.
    connect(removeItem, &QPushButton::clicked, this, [this] {
        if (items->currentRow() >= 0)
            keeper_->removeItem(items->currentRow());
    });
    // Fires for changes made in code as well as for the user's edits; only the latter may go on to
    // the keeper.
    connect(items, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (!refreshing_)
            itemEdited(item->row());
    });
    connect(items, &QTableWidget::itemSelectionChanged, this,
            [this] { removeItem->setEnabled(items->currentRow() >= 0); });
}

void StoresPage::add()
{
    // Needed as Enter in the count is swallowed by the filter before the box could turn its text
    // into a value.
    newCount->interpretText(); // the count as it shows
    const std::size_t before = keeper_->adventure().stores.items.size();
    keeper_->addItem(newName->text(), newCount->value());
    // addItem() returns nothing, so success is read from the number of items: from 3 to 4 clears
    // the fields for the next one. If it has not grown, the name and count stay to be mended.
    if (keeper_->adventure().stores.items.size() > before) {
        newName->clear();
        newCount->setValue(1);
    }
}

QWidget* StoresPage::openEditor() const
{
    // Null where no cell is current or the current one is not being edited.
    return items->indexWidget(items->currentIndex()); // only ever an editor here
}

// An open cell editor counts as pending even before a key is pressed in it. A name typed for a new
// item does not count: it belongs to the sheet only once it is added.
bool StoresPage::pending() const
{
    return openEditor() || provisions->text() != QString::number(keeper_->adventure().stores.provisions)
           || gold->text() != QString::number(keeper_->adventure().stores.gold);
}

// interpretText() turns the typed text into the value, and a changed value reaches the keeper
// through valueChanged. A new item's count is settled as well but stays in its box, as add() is
// not called.
void StoresPage::commit()
{
    provisions->interpretText();
    gold->interpretText();
    newCount->interpretText();
    if (QWidget* editor = openEditor()) { // as leaving the cell would
        // Both slots are protected in the view, hence the call by name. The data must go first: it
        // writes the text into the cell, which leads to itemEdited(), and closing alone would lose
        // it.
        QMetaObject::invokeMethod(items, "commitData", Q_ARG(QWidget*, editor));
        QMetaObject::invokeMethod(items, "closeEditor", Q_ARG(QWidget*, editor),
                                  Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::NoHint));
    }
}

// Takes the whole row, as the keeper changes name and count together. A count such as "zwei" fails
// toInt() and goes on as -1, while "3" goes on as 3.
void StoresPage::itemEdited(int row)
{
    const QTableWidgetItem* name = items->item(row, 0);
    const QTableWidgetItem* count = items->item(row, 1);
    bool number = false;
    const int n = count ? count->text().toInt(&number) : 0;
    if (name && number)
        keeper_->editItem(row, name->text(), n);
    else
        keeper_->editItem(row, name ? name->text() : QString(), -1); // says what is wrong
    // A refused edit sends no changed(), and without this the cell would go on showing the
    // rejected text.
    refresh(); // what the sheet keeps, also where the edit was refused
}

// Updates the table in place instead of rebuilding it, so that the selection survives. The
// reference into the adventure is used throughout, which is sound only because the guard keeps the
// signals fired here from changing the stores.
void StoresPage::refresh()
{
    // A plain flag, not a counter: a nested refresh() would clear it too early, so nothing below
    // may lead back here.
    refreshing_ = true;
    const sheet::Stores& s = keeper_->adventure().stores;
    provisions->setValue(s.provisions);
    gold->setValue(s.gold);
    const int selected = items->currentRow();
    items->setRowCount(static_cast<int>(s.items.size()));
    for (int i = 0; i < items->rowCount(); ++i) {
        const sheet::Item& item = s.items[static_cast<std::size_t>(i)];
        for (const auto& [column, text] : {std::pair{0, fromStd(item.name)}, std::pair{1, QString::number(item.count)}}) {
            QTableWidgetItem* cell = items->item(i, column);
            // Rows just added by setRowCount() have no cells yet; setItem() gives the new cell to
            // the table.
            if (!cell)
                items->setItem(i, column, cell = new QTableWidgetItem);
            if (cell->text() != text)
                cell->setText(text);
        }
    }
    // Keeps the same row, or the last one if the list got shorter: row 3 of four becomes row 2 of
    // three. Having had no selection or now having no rows gives -1, which selects nothing.
    items->setCurrentCell(std::min(selected, items->rowCount() - 1), 0);
    removeItem->setEnabled(items->currentRow() >= 0);
    refreshing_ = false;
}

WayPage::WayPage(AdventureKeeper* keeper, QWidget* parent)
    : QWidget(parent)
    , keeper_(keeper)
{
    section = new ElidedLabel(QStringLiteral("Abschnitt 9999"));
    section->setObjectName(QStringLiteral("section"));
    QFont big = section->font();
    big.setBold(true);
    // Scaled from the widget's own font, so the heading grows with it: 10 points become 13.
    big.setPointSizeF(big.pointSizeF() * 1.3);
    section->setFont(big);
    goTo = button("Gehe &zu Abschnitt …", "goTo");
    visited = new QListWidget;
    visited->setObjectName(QStringLiteral("visited"));
    returnHere = button("Hierher zu&rückkehren", "returnHere");
    returnHere->setToolTip(QStringLiteral("Stellt das Blatt wie beim Ankommen in diesem Abschnitt wieder her: Gewandheit, "
                                          "Stärke und Glück, die Anfangswerte, Proviant, Gold und Gegenstände. "
                                          "Ein Schritt, der rückgängig gemacht werden kann."));
    auto* top = new QHBoxLayout;
    top->addWidget(section, 1);
    top->addWidget(goTo);
    auto* column = new QVBoxLayout(this);
    column->addLayout(top);
    column->addWidget(new QLabel(QStringLiteral("Bisherige Abschnitte, der letzte zuerst:")));
    column->addWidget(visited, 1);
    column->addWidget(returnHere, 0, Qt::AlignLeft);
    connect(goTo, &QPushButton::clicked, this, &WayPage::askForSection);
    connect(returnHere, &QPushButton::clicked, this, [this] {
        if (const int i = oldestFirst(visited); i >= 0)
            keeper_->returnTo(i);
    });
    // A double click or Enter goes through the button, so a disabled one blocks this way too.
    connect(visited, &QListWidget::itemActivated, returnHere, &QPushButton::click);
    connect(visited, &QListWidget::currentRowChanged, this, [this](int row) { returnHere->setEnabled(row >= 0); });
}

// Asks until the section is taken or the dialog is cancelled. The same dialog is run again after a
// refusal, so the text typed is still there.
void WayPage::askForSection()
{
    QInputDialog dialog(this);
    dialog.setObjectName(QStringLiteral("goToDialog"));
    dialog.setWindowTitle(QStringLiteral("Gehe zu Abschnitt"));
    dialog.setLabelText(QStringLiteral("Abschnitt:"));
    dialog.setOkButtonText(QStringLiteral("Gehe hin"));
    dialog.setCancelButtonText(QStringLiteral("Abbrechen"));
    // Room for its title, which the window frame shows beside its buttons.
    dialog.setMinimumWidth(dialog.fontMetrics().horizontalAdvance(dialog.windowTitle()) * 2 + 120);
    // A refused section stays in the dialog, with the reason, to be mended.
    while (dialog.exec() == QDialog::Accepted) {
        const sheet::Change change = keeper_->goTo(dialog.textValue());
        // A refusal without a message ends the dialog as well, as there would be no reason to
        // show.
        if (change.done || change.message.empty())
            return;
        dialog.setLabelText(QStringLiteral("%1\nAbschnitt:").arg(QString::fromStdString(change.message)));
    }
}

void WayPage::refresh()
{
    const sheet::Adventure& a = keeper_->adventure();
    section->setFullText(a.section.empty() ? QStringLiteral("Noch in keinem Abschnitt")
                                       : QStringLiteral("Abschnitt %1").arg(fromStd(a.section)));
    // Surplus rows go from the top, where the newest visits are, and deleting a taken item is
    // needed because takeItem() hands it to the caller.
    const int count = static_cast<int>(a.way.size());
    // Visits are only ever added at the end, or taken from it by undo: the rows follow.
    while (visited->count() > count)
        delete visited->takeItem(0);
    // The number of rows is also the index of the next visit to show: with two rows and four
    // visits, way[2] goes on top, then way[3] above it.
    while (visited->count() < count)
        visited->insertItem(0, visitText(a.way[static_cast<std::size_t>(visited->count())]));
    // Equal length does not mean equal visits, so each row is compared as well. Of four visits,
    // row 0 shows way[3] and row 3 shows way[0]. Only differing texts are set, and the selection
    // stays.
    for (int row = 0; row < count; ++row) {
        const QString text = visitText(a.way[static_cast<std::size_t>(count - 1 - row)]);
        if (visited->item(row)->text() != text)
            visited->item(row)->setText(text);
    }
    returnHere->setEnabled(visited->currentRow() >= 0);
}

JournalPage::JournalPage(AdventureKeeper* keeper, QWidget* parent)
    : QWidget(parent)
    , keeper_(keeper)
{
    entries = new QListWidget;
    entries->setObjectName(QStringLiteral("journal"));
    entries->setWordWrap(true);
    entries->setAlternatingRowColors(true);
    loadFight = button("Kampf in das Fenster &laden", "loadFight");
    loadFight->setToolTip(QStringLiteral("Ersetzt Monster, Kampfweise und Sonderregeln im Fenster; der Held bleibt. "
                                         "Rückgängig holt den vorigen Kampf zurück."));
    auto* column = new QVBoxLayout(this);
    column->addWidget(new QLabel(QStringLiteral("Jeder beendete Kampf, der letzte zuerst:")));
    column->addWidget(entries, 1);
    column->addWidget(loadFight, 0, Qt::AlignLeft);
    connect(loadFight, &QPushButton::clicked, this, [this] {
        // The list's row 0 is the newest fight, so the row is turned into the journal's own index
        // first.
        if (const int i = oldestFirst(entries); i >= 0)
            keeper_->loadJournalFight(i);
    });
    connect(entries, &QListWidget::itemActivated, loadFight, &QPushButton::click);
    connect(entries, &QListWidget::currentRowChanged, this, [this](int row) { loadFight->setEnabled(row >= 0); });
}

// Only adds rows, unlike the way's refresh: shown entries are taken as final. This holds while the
// journal just grows at its end; for another adventure the dock empties the list first. With three
// rows and four entries, journal[3] is put on top.
void JournalPage::refresh()
{
    const auto& journal = keeper_->adventure().journal;
    const int count = static_cast<int>(journal.size());
    while (entries->count() < count)
        entries->insertItem(0, journalText(journal[static_cast<std::size_t>(entries->count())]));
    // Set here too, since the button starts out enabled and no row change is reported while
    // nothing is selected.
    loadFight->setEnabled(entries->currentRow() >= 0);
}
