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
    heights_.fill(fontMetrics().height());
    tops_.push_back(0);
    rangeTimer_.setSingleShot(true);
    connect(&rangeTimer_, &QTimer::timeout, this, &LogView::updateRange);
    sinceRangeUpdate_.start();
}

void LogView::appendLine(std::string_view utf8, int kind)
{
    const int row = count();
    starts_.push_back(text_.size());
    text_.append(utf8);
    kinds_.push_back(static_cast<std::uint8_t>(kind));
    const std::int64_t top = tops_.back();
    tops_.push_back(top + ListBox1MeasureItem(heights_, kind));

    // Appending never scrolls: only a line that lands in view needs painting.
    const std::int64_t viewTop = verticalScrollBar()->value();
    if (top < viewTop + viewport()->height())
        viewport()->update(0, static_cast<int>(top - viewTop), viewport()->width(), lineHeight(row));
    scheduleRangeUpdate();
}

void LogView::clear()
{
    text_.clear();
    starts_.clear();
    kinds_.clear();
    tops_.assign(1, 0);
    current_ = -1;
    rangeTimer_.stop();
    updateRange();
    verticalScrollBar()->setValue(0);
    viewport()->update();
}

QString LogView::text(int index) const
{
    const std::uint64_t begin = starts_[index];
    const std::uint64_t end = index + 1 < count() ? starts_[index + 1] : text_.size();
    return QString::fromUtf8(text_.data() + begin, static_cast<qsizetype>(end - begin));
}

std::size_t LogView::overheadBytes() const
{
    return starts_.capacity() * sizeof(starts_[0]) + kinds_.capacity() * sizeof(kinds_[0])
        + tops_.capacity() * sizeof(tops_[0]) + (text_.capacity() - text_.size());
}

void LogView::setCurrentRow(int row)
{
    row = std::clamp(row, -1, count() - 1);
    if (row == current_)
        return;
    current_ = row;
    ensureVisible(row);
    viewport()->update();
}

int LogView::topRow() const { return count() == 0 ? -1 : rowAt(0); }

int LogView::rowAt(int viewportY) const
{
    const std::int64_t y = std::int64_t{verticalScrollBar()->value()} + viewportY;
    // The line whose top is the last one at or above y.
    const auto it = std::upper_bound(tops_.begin(), tops_.end() - 1, y);
    return static_cast<int>(it - tops_.begin()) - 1;
}

void LogView::scheduleRangeUpdate()
{
    if (sinceRangeUpdate_.elapsed() >= kRangeUpdateMs)
        updateRange();
    else if (!rangeTimer_.isActive())
        rangeTimer_.start(kRangeUpdateMs - static_cast<int>(sinceRangeUpdate_.elapsed()));
}

void LogView::updateRange()
{
    sinceRangeUpdate_.restart();
    const std::int64_t total = tops_.back();
    const std::int64_t max = std::max<std::int64_t>(0, total - viewport()->height());
    QScrollBar* bar = verticalScrollBar();
    bar->setRange(0, static_cast<int>(std::min<std::int64_t>(max, INT_MAX)));
    bar->setPageStep(viewport()->height());
    bar->setSingleStep(heights_[0]);
}

void LogView::ensureVisible(int row)
{
    if (row < 0)
        return;
    updateRange();
    QScrollBar* bar = verticalScrollBar();
    const std::int64_t top = tops_[row];
    const std::int64_t bottom = tops_[row + 1];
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
    if (count() > 0) {
        for (int row = rowAt(0); row < count() && tops_[row] < scroll + height; ++row) {
            const QRect rect(0, static_cast<int>(tops_[row] - scroll), width, lineHeight(row));
            ListBox1DrawItem(p, rect, text(row), kinds_[row], row == current_, pal, font());
            if (row == current_ && hasFocus()) {
                p.setPen(QPen(pal.color(QPalette::Text), 1, Qt::DotLine));
                p.drawRect(rect.adjusted(0, 0, -1, -1));
            }
        }
    }
    const std::int64_t end = tops_.back() - scroll;
    if (end < height)
        p.fillRect(0, static_cast<int>(std::max<std::int64_t>(end, 0)), width, height, pal.color(QPalette::Base));
    if (current_ < 0 && hasFocus()) { // no line to carry the focus: the whole list shows it
        p.setPen(QPen(pal.color(QPalette::Text), 1, Qt::DotLine));
        p.drawRect(viewport()->rect().adjusted(0, 0, -1, -1));
    }
}

void LogView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateRange();
}

void LogView::scrollContentsBy(int, int) { viewport()->update(); }

void LogView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && count() > 0) {
        const int row = rowAt(event->position().toPoint().y());
        if (tops_.back() > std::int64_t{verticalScrollBar()->value()} + event->position().toPoint().y())
            setCurrentRow(row);
    }
    QAbstractScrollArea::mousePressEvent(event);
}

void LogView::keyPressEvent(QKeyEvent* event)
{
    const int page = std::max(1, viewport()->height() / std::max(1, heights_[0]));
    switch (event->key()) {
    case Qt::Key_Up: setCurrentRow(std::max(0, current_ - 1)); break;
    case Qt::Key_Down: setCurrentRow(current_ + 1); break;
    case Qt::Key_PageUp: setCurrentRow(std::max(0, current_ - page)); break;
    case Qt::Key_PageDown: setCurrentRow(current_ + page); break;
    case Qt::Key_Home: setCurrentRow(0); break;
    case Qt::Key_End: setCurrentRow(count() - 1); break;
    default: QAbstractScrollArea::keyPressEvent(event); return;
    }
    event->accept();
}
