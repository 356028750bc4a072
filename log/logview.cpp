/*
 * Shows the battle log as a scrolling list, painting only the rows in view, and stays at the end
 * until the user scrolls away. appendLine stores a line, corrects selection and scroll position if
 * the store dropped blocks, and leaves the scroll range to a throttled updateRange. Mouse and keys
 * end in setCurrentRow or extendSelection, which bring the row into view through ensureVisible.
 * followEnd_ says whether new lines pull the view along; scrollingItself_ keeps the widget's own
 * scrolling from changing that.
 */
#include "log/logview.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <climits>

namespace {
// While a fast fight appends lines, the scroll range follows at this pace.
constexpr int kRangeUpdateMs = 50;
} // namespace

LogView::LogView(QWidget* parent)
    : QAbstractScrollArea(parent)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    // Until setLineHeights is called, every kind gets the widget font's height, so lines appended
    // earlier still take up room.
    heights_.fill(fontMetrics().height());
    lines_.setOmittedHeight(heights_[0]);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (!scrollingItself_)
            followEnd_ = value >= verticalScrollBar()->maximum();
    });
    rangeTimer_.setSingleShot(true);
    connect(&rangeTimer_, &QTimer::timeout, this, &LogView::updateRange);
    sinceRangeUpdate_.start();
}

// Holds for lines appended from now on; stored lines keep their tops. The marker's height is
// passed separately because the store inserts that line itself.
void LogView::setLineHeights(const LineHeights& heights)
{
    heights_ = heights;
    lines_.setOmittedHeight(ListBox1MeasureItem(heights_, LineStore::kOmittedKind));
}

void LogView::appendLine(std::string_view utf8, int kind)
{
    // The cut changes only when the store drops blocks, so comparing it before and after the
    // append shows whether rows have moved.
    const LineStore::Cut before = lines_.cut();
    lines_.append(utf8, kind, ListBox1MeasureItem(heights_, kind));
    if (lines_.cut() != before)
        followLinesThatMoved(before);

    // Lines that land in view are painted; one below it scrolls it there with the range, if it follows.
    const int row = count() - 1;
    const std::int64_t top = lines_.top(row);
    const std::int64_t viewTop = verticalScrollBar()->value();
    if (top < viewTop + viewport()->height())
        viewport()->update(0, static_cast<int>(top - viewTop), viewport()->width(), lineHeight(row));
    scheduleRangeUpdate();
}

void LogView::followLinesThatMoved(LineStore::Cut before)
{
    for (int* row : {&current_, &anchor_})
        if (*row >= 0)
            *row = static_cast<int>(lines_.movedLine(static_cast<std::size_t>(*row), before));
    // The range follows later; the value only ever gets smaller here, so it fits the old one.
    QScrollBar* bar = verticalScrollBar();
    // Without the flag, the smaller value would be compared with the old, larger maximum, and a
    // view at the end would stop following.
    scrollingItself_ = true;
    bar->setValue(static_cast<int>(lines_.movedY(bar->value(), before)));
    scrollingItself_ = false;
    if (std::int64_t{bar->value()} + viewport()->height() > lines_.top(LineStore::kLinesPerBlock))
        viewport()->update(); // the marker or the lines after it are in view
}

void LogView::clear()
{
    lines_.clear();
    current_ = anchor_ = -1;
    followEnd_ = true;
    // A pending update is no longer needed, as the range is set right here for the empty list.
    rangeTimer_.stop();
    updateRange();
    verticalScrollBar()->setValue(0);
    viewport()->update();
}

QString LogView::text(int index) const
{
    const std::string_view t = lines_.text(index);
    return QString::fromUtf8(t.data(), static_cast<qsizetype>(t.size()));
}

void LogView::setCurrentRow(int row)
{
    // -1 means no selection; in an empty list the upper limit is -1 too, so any row ends up there.
    row = std::clamp(row, -1, count() - 1);
    if (row == current_ && row == anchor_)
        return;
    current_ = anchor_ = row;
    ensureVisible(row);
    viewport()->update();
}

void LogView::extendSelection(int row)
{
    row = std::clamp(row, 0, count() - 1);
    // Without an anchor the selection starts at this row; otherwise the anchor stays put and only
    // the current end moves.
    if (anchor_ < 0)
        anchor_ = row;
    current_ = row;
    ensureVisible(row);
    viewport()->update();
}

std::pair<int, int> LogView::selection() const
{
    if (current_ < 0)
        return {-1, -1};
    // The anchor may lie below the current row: anchor 7 and current 3 give {3, 7}.
    return std::minmax(anchor_, current_);
}

bool LogView::isSelected(int row) const
{
    const auto [first, last] = selection();
    return first >= 0 && row >= first && row <= last;
}

int LogView::topRow() const { return count() == 0 ? -1 : rowAt(0); }

int LogView::rowAt(int viewportY) const
{
    return static_cast<int>(lines_.lineAt(std::int64_t{verticalScrollBar()->value()} + viewportY));
}

void LogView::scheduleRangeUpdate()
{
    // If the last update was 20 ms ago, the timer is set for the remaining 30; appends in the
    // meantime leave it running, so the last lines of a burst still reach the range.
    if (sinceRangeUpdate_.elapsed() >= kRangeUpdateMs)
        updateRange();
    else if (!rangeTimer_.isActive())
        rangeTimer_.start(kRangeUpdateMs - static_cast<int>(sinceRangeUpdate_.elapsed()));
}

void LogView::updateRange()
{
    sinceRangeUpdate_.restart();
    const std::int64_t total = lines_.totalHeight();
    const std::int64_t max = std::max<std::int64_t>(0, total - viewport()->height());
    QScrollBar* bar = verticalScrollBar();
    scrollingItself_ = true;
    // The bar counts in int while heights are 64 bits wide, hence the cap. The range must be set
    // before the value, which the bar limits to its range.
    bar->setRange(0, static_cast<int>(std::min<std::int64_t>(max, INT_MAX)));
    bar->setPageStep(viewport()->height());
    bar->setSingleStep(heights_[0]);
    if (followEnd_)
        bar->setValue(bar->maximum());
    scrollingItself_ = false;
}

void LogView::ensureVisible(int row)
{
    if (row < 0)
        return;
    // The range may lag behind the appended lines, and the bar would cut off a value beyond it.
    // The moves below are made without scrollingItself_, so going to a row away from the end stops
    // the following, and reaching the end resumes it.
    updateRange();
    QScrollBar* bar = verticalScrollBar();
    const std::int64_t top = lines_.top(row);
    const std::int64_t bottom = lines_.top(row + 1);
    if (top < bar->value())
        bar->setValue(static_cast<int>(top));
    else if (bottom > std::int64_t{bar->value()} + viewport()->height())
        bar->setValue(static_cast<int>(bottom - viewport()->height()));
}

void LogView::paintEvent(QPaintEvent*)
{
    QPainter p(viewport());
    const int width = viewport()->width();
    const int height = viewport()->height();
    const std::int64_t scroll = verticalScrollBar()->value();
    const QPalette pal = palette();
    auto drawFocus = [&](const QRect& r) {
        p.setPen(QPen(pal.color(QPalette::Text), 1, Qt::DotLine));
        p.drawRect(r.adjusted(0, 0, -1, -1));
    };
    if (count() > 0) {
        // Starts at the row cut by the upper edge and stops at the first one below the view, so
        // the cost depends on the view and not on the log's length.
        for (int row = rowAt(0); row < count() && lines_.top(row) < scroll + height; ++row) {
            const QRect rect(0, static_cast<int>(lines_.top(row) - scroll), width, lineHeight(row));
            ListBox1DrawItem(p, rect, text(row), lines_.kind(row), isSelected(row), pal, font());
            if (row == current_ && hasFocus())
                drawFocus(rect);
        }
    }
    const std::int64_t end = lines_.totalHeight() - scroll;
    if (end < height)
        p.fillRect(0, static_cast<int>(std::max<std::int64_t>(end, 0)), width, height, pal.color(QPalette::Base));
    if (current_ < 0 && hasFocus()) // no line to carry the focus: the whole list shows it
        drawFocus(viewport()->rect());
}

void LogView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateRange();
}

// Rows are placed from the scroll value when painted, so a scroll needs no more than a repaint.
void LogView::scrollContentsBy(int, int) { viewport()->update(); }

void LogView::mousePressEvent(QMouseEvent* event)
{
    const int y = event->position().toPoint().y();
    // rowAt gives the last row for any point below the text, so a press in the empty space there
    // has to be ruled out first.
    const bool onALine = count() > 0 && lines_.totalHeight() > std::int64_t{verticalScrollBar()->value()} + y;
    if (onALine) {
        const int row = rowAt(y);
        if (event->button() == Qt::LeftButton && (event->modifiers() & Qt::ShiftModifier))
            extendSelection(row);
        else if (event->button() == Qt::LeftButton)
            setCurrentRow(row);
        else if (event->button() == Qt::RightButton && !isSelected(row))
            setCurrentRow(row); // the context menu is then about the line under the pointer
    }
    QAbstractScrollArea::mousePressEvent(event);
}

void LogView::keyPressEvent(QKeyEvent* event)
{
    // A page is counted in regular lines: a view 300 high with lines of 16 gives 18. The inner
    // maximum prevents a division by zero, the outer one makes each page move at least one row.
    const int page = std::max(1, viewport()->height() / std::max(1, heights_[0]));
    int to = 0;
    switch (event->key()) {
    case Qt::Key_Up: to = std::max(0, current_ - 1); break;
    // With no current row, -1 + 1 selects the first line. Moving past the end is left to the
    // clamping in the two selection methods.
    case Qt::Key_Down: to = current_ + 1; break;
    case Qt::Key_PageUp: to = std::max(0, current_ - page); break;
    case Qt::Key_PageDown: to = current_ + page; break;
    case Qt::Key_Home: to = 0; break;
    case Qt::Key_End: to = count() - 1; break;
    default: QAbstractScrollArea::keyPressEvent(event); return;
    }
    if (event->modifiers() & Qt::ShiftModifier)
        extendSelection(to);
    else
        setCurrentRow(to);
    event->accept();
}
