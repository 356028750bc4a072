/*
 * Shows the analysis of a fight as a summary, two tables and up to three bar charts, and copies
 * the text parts to the clipboard. The constructor builds the widgets once; refresh() then fills
 * them anew from live_->latest() each time LiveOdds emits analysisChanged. Within refresh() the
 * tables come first, and figures gathered on the way feed the charts through showBars(). Nothing
 * is solved here: a missing policy is a null pointer, shown as a dash in the tables and as 0 in
 * the bars. The widgets must all exist before the first refresh(), which the constructor calls
 * last.
 */
#include "window/chances/chanceswindow.h"

#include "window/chances/liveodds.h"

#include "odds/oddstext.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QHorizontalBarSeries>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QTableWidget>
#include <QValueAxis>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Fixed rather than taken from the system, so that the means and the axis labels have a decimal
// comma on every machine.
const QLocale kGerman(QLocale::German, QLocale::Germany);

QString percent(double p) { return QString::fromStdString(odds::percentText(p)); }

// Up to this many bars per policy; more Stärke values are put together.
constexpr int kMaxBars = 40;
// Up to this many bars each have a label.
constexpr int kLabelledBars = 12;

// Starts without rows; refresh() sets their number. Cells can be neither edited, selected nor
// focused, so copying goes through tsv() and not through a selection.
QTableWidget* table(const QStringList& columns)
{
    auto* t = new QTableWidget(0, static_cast<int>(columns.size()));
    t->setHorizontalHeaderLabels(columns);
    t->verticalHeader()->hide();
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionMode(QAbstractItemView::NoSelection);
    t->setFocusPolicy(Qt::NoFocus);
    t->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    t->verticalHeader()->setDefaultSectionSize(t->fontMetrics().height() + 6);
    t->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    return t;
}

// The row must already exist, because setItem() does not add rows: call setRowCount() first. The
// table owns the items and deletes one that is replaced.
void setRow(QTableWidget* t, int row, const QStringList& cells, const QString& tip = {})
{
    for (int column = 0; column < cells.size(); ++column) {
        auto* item = new QTableWidgetItem(cells[column]);
        item->setToolTip(tip);
        item->setTextAlignment(column == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter);
        t->setItem(row, column, item);
    }
}

// Goes by columnCount(), which includes hidden columns, so the text has the same columns whether
// or not the fight has luck tests. A cell without an item becomes an empty field and keeps the
// later ones in their columns.
QString tsv(const QTableWidget* t)
{
    QStringList lines;
    QStringList header;
    for (int c = 0; c < t->columnCount(); ++c)
        header << t->horizontalHeaderItem(c)->text();
    lines << header.join(u'\t');
    for (int r = 0; r < t->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < t->columnCount(); ++c)
            cells << (t->item(r, c) ? t->item(r, c)->text() : QString());
        lines << cells.join(u'\t');
    }
    return lines.join(u'\n');
}

QChartView* chartView(const QString& title)
{
    auto* chart = new QChart;
    chart->setTitle(title);
    chart->setLocalizeNumbers(true);
    chart->setLocale(kGerman);
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->setAnimationOptions(QChart::NoAnimation);
    // The view takes ownership of the chart, so deleting the view is enough.
    auto* view = new QChartView(chart);
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumSize(220, 160); // the window must fit a small screen at scale factor 2
    return view;
}

// The fewest decimals that write every multiple of `step` exactly (up to 4).
int decimalsFor(double step)
{
    // For a step of 0.25 the scaled values are 0.25, 2.5 and 25; the last is the first whole one,
    // so the result is 2.
    for (int d = 0; d < 4; ++d) {
        const double scaled = step * std::pow(10.0, d);
        // The tolerance absorbs binary rounding, since a step such as 0.1 has no exact double; it
        // grows with the scaled value once that exceeds 1.
        if (std::abs(scaled - std::round(scaled)) < 1e-6 * std::max(1.0, scaled))
            return d;
    }
    return 4;
}

// "12–15" names a bar of several Stärke values; its label gives the first.
QString firstValue(const QString& category) { return category.section(u'–', 0, 0); }

// One bar per category and policy, in percent. False where nothing is
// drawn: bars that are all 0 % say nothing a line cannot.
// `lying`: the bars lie, their names beside them in full (long names of few
// bars); the first category is drawn lowest.
bool showBars(QChartView* view, const QStringList& categories, const QList<std::pair<QString, QList<qreal>>>& sets,
              const QString& xTitle, const QString& yTitle, bool lying = false)
{
    QChart* chart = view->chart();
    chart->removeAllSeries();
    for (QAbstractAxis* axis : chart->axes()) {
        chart->removeAxis(axis); // which gives it back to us
        delete axis;
    }
    // True for an empty list of sets as well, so a call with empty lists just clears the chart and
    // returns false.
    const bool none = std::all_of(sets.begin(), sets.end(), [](const auto& set) {
        return std::all_of(set.second.begin(), set.second.end(), [](qreal v) { return v == 0; });
    });
    if (categories.isEmpty() || none)
        return false;
    // Both kinds share this base class, so filling the sets and attaching the axes below is the
    // same code for either direction.
    QAbstractBarSeries* series = lying ? static_cast<QAbstractBarSeries*>(new QHorizontalBarSeries) : new QBarSeries;
    double highest = 0;
    for (const auto& [name, values] : sets) {
        auto* set = new QBarSet(name);
        for (qreal v : values) {
            set->append(v * 100);
            highest = std::max(highest, v * 100);
        }
        series->append(set);
    }
    chart->addSeries(series);
    QAbstractAxis* x = nullptr;
    if (categories.size() <= kLabelledBars) {
        auto* names = new QBarCategoryAxis;
        names->append(categories);
        x = names;
    } else { // a label under every few bars only, so that each can be read
        // Each label the first value of its bar, on that bar, as many as fit side by side.
        const QFontMetrics fm(chart->font());
        // The categories ascend, so the last one stands for the widest label; two digits' width is
        // added as a gap.
        const int widest = fm.horizontalAdvance(firstValue(categories.back())) + fm.horizontalAdvance(u'0') * 2;
        // About 70 % of the view is counted as room for labels. With a view 400 wide and labels of
        // 40, 280 / 40 gives 7.
        const int fit = std::max(2, static_cast<int>(view->width() * 0.7) / std::max(1, widest));
        const qsizetype labels = std::min<qsizetype>({kLabelledBars, fit, categories.size()});
        // Rounded up, so that there are never more labels than fit: 30 bars and 7 labels give 36 /
        // 7 = 5, which labels bars 0, 5, 10, 15, 20 and 25.
        const qsizetype step = (categories.size() + labels - 1) / labels;
        auto* some = new QCategoryAxis;
        // Bar i is centred on the value i, so half a unit at each end gives the first and last
        // bars their full width.
        some->setRange(-0.5, static_cast<double>(categories.size()) - 0.5);
        some->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
        for (qsizetype i = 0; i < categories.size(); i += step)
            some->append(firstValue(categories[i]), static_cast<double>(i));
        x = some;
    }
    x->setTitleText(xTitle);
    auto* y = new QValueAxis;
    y->setRange(0, highest > 0 ? highest : 1);
    // This may move the end of the range and the number of ticks, so the decimals must be worked
    // out afterwards. A range of 0 to 2 with 5 ticks has steps of 0.5, hence one decimal and the
    // format "%.1f %".
    y->applyNiceNumbers();
    // As many decimals as the steps between the ticks need: "0,5 %", not "0 %, 1 %, 1 %".
    const int decimals = decimalsFor((y->max() - y->min()) / std::max(1, y->tickCount() - 1));
    y->setLabelFormat(QStringLiteral("%.%1f %").arg(decimals)); // localised: a decimal comma, then the sign
    y->setTitleText(yTitle);
    chart->addAxis(x, lying ? Qt::AlignLeft : Qt::AlignBottom);
    chart->addAxis(y, lying ? Qt::AlignBottom : Qt::AlignLeft);
    // An axis can be attached only once both it and the series belong to the chart, which is why
    // addSeries() and addAxis() come first.
    series->attachAxis(x);
    series->attachAxis(y);
    return true;
}

} // namespace

// The parent makes the main window own this one, while Qt::Window still gives it a frame of its
// own.
ChancesWindow::ChancesWindow(LiveOdds* live, QWidget* mainWindow)
    : QWidget(mainWindow, Qt::Window)
    , live_(live)
{
    setObjectName(QStringLiteral("chancesWindow"));
    setWindowTitle(QStringLiteral("Chancen"));
    summary_ = new QLabel;
    summary_->setObjectName(QStringLiteral("summary"));
    summary_->setTextFormat(Qt::PlainText);
    summary_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont bold = summary_->font();
    bold.setBold(true);
    summary_->setFont(bold);
    outcomes_ = table({QString(), QStringLiteral("Bestes Glück"), QStringLiteral("Ohne Glücksproben")});
    monsters_ = table({QStringLiteral("Monster"), QStringLiteral("erreicht"), QStringLiteral("stirbt dort"),
                       QStringLiteral("erreicht ohne Glück"), QStringLiteral("stirbt dort ohne Glück")});
    staminaChart_ = chartView(QStringLiteral("Stärke am Ende eines gewonnenen Kampfes"));
    deathChart_ = chartView(QStringLiteral("Tod im Kampf gegen …"));
    endChart_ = chartView(QStringLiteral("Ausgang des Kampfes"));
    endChart_->hide();

    auto* buttons = new QDialogButtonBox;
    QPushButton* copyButton = buttons->addButton(QStringLiteral("&Kopieren"), QDialogButtonBox::ActionRole);
    QPushButton* close = buttons->addButton(QDialogButtonBox::Close);
    connect(copyButton, &QPushButton::clicked, this, &ChancesWindow::copy);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    new QShortcut(QKeySequence::Copy, this, this, &ChancesWindow::copy);
    new QShortcut(Qt::Key_Escape, this, this, &QWidget::close);

    auto* tables = new QHBoxLayout;
    tables->addWidget(outcomes_, 4);
    tables->addWidget(monsters_, 5);
    // The charts sit in one widget so that refresh() can hide them together and let chartsRefused_
    // take their place; both have the same stretch in the layout.
    charts_ = new QWidget;
    auto* charts = new QHBoxLayout(charts_);
    charts->setContentsMargins(0, 0, 0, 0);
    charts->addWidget(staminaChart_);
    charts->addWidget(deathChart_);
    charts->addWidget(endChart_);
    chartsRefused_ = new QLabel;
    chartsRefused_->setObjectName(QStringLiteral("chartsRefused"));
    chartsRefused_->setTextFormat(Qt::PlainText);
    chartsRefused_->setWordWrap(true);
    chartsRefused_->setAlignment(Qt::AlignCenter);
    chartsRefused_->hide();
    chartsNote_ = new QLabel;
    chartsNote_->setObjectName(QStringLiteral("chartsNote"));
    chartsNote_->setTextFormat(Qt::PlainText);
    chartsNote_->setWordWrap(true);
    chartsNote_->hide();
    // On a small screen the contents scroll; the buttons stay in view.
    auto* contents = new QWidget;
    auto* inner = new QVBoxLayout(contents);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->addWidget(summary_);
    inner->addLayout(tables, 1);
    inner->addWidget(chartsNote_); // above the charts, where it is seen
    inner->addWidget(charts_, 2);
    inner->addWidget(chartsRefused_, 2);
    auto* scroller = new QScrollArea;
    scroller->setWidget(contents);
    // Lets the contents grow with the window; scroll bars come only when it is smaller than the
    // contents' minimum size.
    scroller->setWidgetResizable(true);
    scroller->setFrameShape(QFrame::NoFrame);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(scroller, 1);
    layout->addWidget(buttons);
    // As large as it likes to be, but never larger than the screen it opens on.
    const QScreen* screen = mainWindow && mainWindow->screen() ? mainWindow->screen() : QGuiApplication::primaryScreen();
    const QRect room = screen->availableGeometry();
    // On a free area of 1280 by 720 this gives 1060 by 660: the width is the wished one, the
    // height is cut to leave 60 for the frame.
    resize(std::min(1060, room.width() - 40), std::min(680, room.height() - 60));

    connect(live_, &LiveOdds::analysisChanged, this, &ChancesWindow::refresh);
    // A result that was ready before this window existed sends no further signal, so it is fetched
    // here.
    refresh();
}

QString ChancesWindow::summary() const { return summary_->text(); }

QString ChancesWindow::tableText() const
{
    return summary() + QStringLiteral("\n\n") + tsv(outcomes_) + QStringLiteral("\n\n") + tsv(monsters_) + u'\n';
}

void ChancesWindow::copy() { QGuiApplication::clipboard()->setText(tableText()); }

void ChancesWindow::refresh()
{
    outcomes_->setRowCount(0);
    monsters_->setRowCount(0);
    const std::optional<LiveOdds::Result>& latest = live_->latest();
    // Without a result the input error, if there is one, takes the place of the summary; the
    // tables are already empty and the two main charts are cleared.
    if (!latest) {
        summary_->setText(live_->inputError().isEmpty() ? QStringLiteral("Siegchance: –") : live_->inputError());
        showBars(staminaChart_, {}, {}, {}, {});
        showBars(deathChart_, {}, {}, {}, {});
        endChart_->hide();
        return;
    }
    const odds::Analysis& a = latest->analysis;
    const odds::Outcome* best = a.best ? &*a.best : nullptr;
    // Stays null in a fight without luck tests, even if noLuck holds a value; the columns for it
    // are hidden below.
    const odds::Outcome* none = a.luckTests && a.noLuck ? &*a.noLuck : nullptr;
    const QString bestWhy = a.bestRefused ? QString::fromUtf8(a.bestRefused->what()) : QString();
    const QString noneWhy = a.noLuckRefused ? QString::fromUtf8(a.noLuckRefused->what()) : QString();

    // The first lines say what the old message box said.
    QString first = QString::fromStdString(odds::summaryText(a));
    if (const std::string note = odds::policyNote(a); !note.empty())
        first += u'\n' + QString::fromStdString(note);
    summary_->setText(first);
    // Too large for either policy: the reason instead of two empty charts.
    const bool charted = best || none;
    charts_->setVisible(charted);
    chartsRefused_->setVisible(!charted);
    chartsRefused_->setText(charted ? QString() : QStringLiteral("Keine Diagramme: ") + (bestWhy.isEmpty() ? noneWhy : bestWhy));

    outcomes_->setColumnHidden(2, !a.luckTests);
    monsters_->setColumnHidden(3, !a.luckTests);
    monsters_->setColumnHidden(4, !a.luckTests);
    auto cell = [](const odds::Outcome* o, double odds::Outcome::*figure) {
        return o ? percent(o->*figure) : QStringLiteral("–");
    };
    // A mean over victories has no meaning where none can happen, so a victory chance of 0 gives a
    // dash and not a number.
    auto mean = [](const odds::Outcome* o, double odds::Outcome::*figure) {
        return o && o->victory > 0 ? kGerman.toString(o->*figure, 'f', 1) : QStringLiteral("–");
    };
    // Either reason may be empty; trimmed() then removes the line break left over, and with no
    // reason at all the tip is empty.
    const QString tip = QStringList{bestWhy, noneWhy}.join(u'\n').trimmed();
    std::vector<std::pair<const char*, double odds::Outcome::*>> rows = {
        {"Sieg", &odds::Outcome::victory}, {"Tod", &odds::Outcome::death}, {"Unentschieden", &odds::Outcome::draw}};
    // The ends only the fight's rules bring, where they can come.
    auto possible = [&](double odds::Outcome::*figure) { return (best && best->*figure > 0) || (none && none->*figure > 0); };
    // The positions keep Unentschieden last: with both extra ends the order is Sieg, Tod,
    // Niederlage, Überstanden, Unentschieden. The second insertion counts from the end, so it is
    // right with or without the first.
    if (possible(&odds::Outcome::defeat))
        rows.insert(rows.begin() + 2, {"Niederlage", &odds::Outcome::defeat});
    if (possible(&odds::Outcome::survived))
        rows.insert(rows.end() - 1, {"Überstanden", &odds::Outcome::survived});
    // The two extra rows are the means of Stärke and Glück; a further setRow() below needs this
    // number raised too.
    outcomes_->setRowCount(static_cast<int>(rows.size()) + 2);
    int row = 0;
    for (const auto& [name, figure] : rows)
        setRow(outcomes_, row++, {QString::fromUtf8(name), cell(best, figure), cell(none, figure)}, tip);
    setRow(outcomes_, row++,
           {QStringLiteral("Stärke nach einem Sieg, im Mittel"), mean(best, &odds::Outcome::expectedStamina),
            mean(none, &odds::Outcome::expectedStamina)},
           tip);
    setRow(outcomes_, row++,
           {QStringLiteral("Glück nach einem Sieg, im Mittel"), mean(best, &odds::Outcome::expectedLuck),
            mean(none, &odds::Outcome::expectedLuck)},
           tip);

    // Counted in the state that was solved, not in the input fields, which may have changed since.
    // The reached and diesAt vectors are read at every index below this count.
    const int count = static_cast<int>(latest->state.monsters.size());
    monsters_->setRowCount(count);
    QStringList names;
    QList<qreal> bestDeaths, noneDeaths;
    for (int m = 0; m < count; ++m) {
        names << QStringLiteral("Monster %1").arg(m + 1);
        auto at = [m](const odds::Outcome* o, const std::vector<double>& (*figure)(const odds::Outcome&)) {
            return o ? percent(figure(*o)[static_cast<std::size_t>(m)]) : QStringLiteral("–");
        };
        auto reached = [](const odds::Outcome& o) -> const std::vector<double>& { return o.reached; };
        auto dies = [](const odds::Outcome& o) -> const std::vector<double>& { return o.diesAt; };
        setRow(monsters_, m, {names.back(), at(best, reached), at(best, dies), at(none, reached), at(none, dies)}, tip);
        bestDeaths << (best ? best->diesAt[static_cast<std::size_t>(m)] : 0);
        noneDeaths << (none ? none->diesAt[static_cast<std::size_t>(m)] : 0);
    }

    // Stärke left after a victory: the values either policy leaves at all,
    // up to kMaxBars bars of neighbouring values, each labelled with what it holds.
    std::vector<std::size_t> occurring;
    // The index into staminaAtVictory is the Stärke itself. Values with a chance of one in a
    // million or less are left out, as their bars could not be seen.
    for (const odds::Outcome* o : {best, none})
        if (o)
            for (std::size_t s = 0; s < o->staminaAtVictory.size(); ++s)
                if (o->staminaAtVictory[s] > 1e-6)
                    occurring.push_back(s);
    // Both policies add to the same list, and std::unique removes only neighbouring duplicates, so
    // sorting must come first: 3, 5, 4, 5 becomes 3, 4, 5.
    std::sort(occurring.begin(), occurring.end());
    occurring.erase(std::unique(occurring.begin(), occurring.end()), occurring.end());
    QStringList staminas;
    QList<qreal> bestStamina, noneStamina;
    // Rounded up: 40 values give 1 per bar, 41 give 2 and so 21 bars. With no values it is 0, but
    // then the loop does not run.
    const std::size_t perBar = (occurring.size() + kMaxBars - 1) / kMaxBars;
    for (std::size_t first = 0; first < occurring.size(); first += perBar) {
        // The last bar may hold fewer values: with 41 values in pairs it starts at index 40 and
        // also ends there, so its label is a single number.
        const std::size_t last = std::min(occurring.size(), first + perBar) - 1;
        const std::size_t from = occurring[first], to = occurring[last];
        staminas << (from == to ? QString::number(from) : QStringLiteral("%1–%2").arg(from).arg(to));
        // The chances add up because a fight ends with just one Stärke. A null policy gives 0, and
        // the size check is needed since a value may come from the other policy's longer vector.
        auto sum = [&](const odds::Outcome* o) {
            double p = 0;
            for (std::size_t i = first; o && i <= last; ++i)
                if (occurring[i] < o->staminaAtVictory.size())
                    p += o->staminaAtVictory[occurring[i]];
            return p;
        };
        bestStamina << sum(best);
        noneStamina << sum(none);
    }
    QList<std::pair<QString, QList<qreal>>> staminaSets{{QStringLiteral("bestes Glück"), bestStamina}};
    QList<std::pair<QString, QList<qreal>>> deathSets{{QStringLiteral("bestes Glück"), bestDeaths}};
    if (a.luckTests) {
        staminaSets.append({QStringLiteral("ohne Glück"), noneStamina});
        deathSets.append({QStringLiteral("ohne Glück"), noneDeaths});
    }
    QStringList nothing; // the charts whose figures are all 0 %, said in a line instead
    auto chart = [&](QChartView* view, const QStringList& categories, const auto& sets, const QString& xTitle,
                     bool lying = false) {
        const bool drawn = showBars(view, categories, sets, xTitle, QStringLiteral("Wahrscheinlichkeit"), lying);
        // A chart with nothing to draw gives up its space, and its title goes into the note
        // instead.
        view->setVisible(drawn);
        if (!drawn)
            nothing << view->chart()->title() + QStringLiteral(": kommt nicht vor (0 %)");
    };
    chart(staminaChart_, staminas, staminaSets, QStringLiteral("Stärke nach dem Sieg"));
    chart(deathChart_, names, deathSets, QStringLiteral("Monster"));

    // The ends side by side, where the rules bring more than the plain three.
    const bool moreEnds = rows.size() > 3;
    // Must come before the call of chart(), which may hide the view again if all its figures are
    // 0.
    endChart_->setVisible(moreEnds);
    if (moreEnds) {
        QStringList ends;
        QList<qreal> bestEnds, noneEnds;
        // Lying bars are drawn from the bottom up: the table's first row on top.
        for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
            // Here row is an iterator over the rows, hiding the counter of the same name; names
            // and both lists of figures are filled in one pass so that their order agrees.
            ends << QString::fromUtf8(row->first);
            bestEnds << (best ? best->*row->second : 0);
            noneEnds << (none ? none->*row->second : 0);
        }
        QList<std::pair<QString, QList<qreal>>> endSets{{QStringLiteral("bestes Glück"), bestEnds}};
        if (a.luckTests)
            endSets.append({QStringLiteral("ohne Glück"), noneEnds});
        // Lying: each end's name in full beside its bars, however narrow the chart.
        chart(endChart_, ends, endSets, QStringLiteral("Ausgang"), true);
    }
    // Set only after the last chart, since each call of chart() may add a line.
    chartsNote_->setText(nothing.join(u'\n'));
    chartsNote_->setVisible(!nothing.isEmpty());
}
