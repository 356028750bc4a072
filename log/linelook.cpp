#include "log/linelook.h"

#include "log/linestore.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPalette>

namespace {
const QColor clBlack(0, 0, 0);
const QColor clGreen(0, 128, 0);
const QColor clRed(255, 0, 0);
const QColor clNavy(0, 0, 128); // a flight: neither won nor lost
const QColor omittedGrey(112, 112, 112); // set apart from every fight line, still readable on white

// The height of "Abg,M": ascent plus descent of the font, as text is laid out.
int textHeight(const QFont& f)
{
    const QFontMetrics fm(f);
    return qMax(fm.height(), fm.boundingRect(QStringLiteral("Abg,M")).height());
}
} // namespace

LineLook lineLook(int kind)
{
    switch (kind) {
    case 1: return {clBlack, true};
    case 2: return {clGreen, true};
    case 3: return {clRed, true};
    case 4: return {clGreen, true};
    case 5: return {clRed, true};
    case 6: return {clBlack, true};
    case 7: return {clRed, true};
    case 8: return {clGreen, true};
    case 9: return {clNavy, true};
    case LineStore::kOmittedKind: return {omittedGrey, false, true};
    default: return {clBlack, false};
    }
}

bool LineLook::marked() const { return color == clGreen || color == clRed || color == clNavy; }

LineHeights measureLineHeights(const QFont& font)
{
    QFont f = font;
    f.setBold(false);
    LineHeights h;
    h[0] = textHeight(f);
    f.setBold(true);
    const int bold = textHeight(f);
    for (std::size_t k = 1; k < h.size(); ++k)
        h[k] = bold;
    return h;
}

int ListBox1MeasureItem(const LineHeights& heights, int kind)
{
    return kind >= 0 && kind < static_cast<int>(heights.size()) ? heights[kind] : heights[0];
}

void ListBox1DrawItem(QPainter& painter, const QRect& rect, const QString& text, int kind,
                      bool selected, const QPalette& palette, const QFont& font)
{
    const LineLook look = lineLook(kind);
    painter.save();
    painter.setClipRect(rect);
    painter.fillRect(rect, selected ? palette.color(QPalette::Highlight) : palette.color(QPalette::Base));
    QFont f = font;
    f.setBold(look.bold);
    f.setItalic(look.italic);
    painter.setFont(f);
    painter.setPen(selected ? palette.color(QPalette::HighlightedText) : look.color);
    if (selected && look.marked()) {
        // On the page's own background, so that red and green read as on an unselected line.
        painter.fillRect(QRect(rect.left(), rect.top(), 3, rect.height()), palette.color(QPalette::Base));
        painter.fillRect(QRect(rect.left(), rect.top(), 2, rect.height()), look.color);
    }
    const QFontMetrics fm(f);
    painter.drawText(rect.left() + 4, rect.top() + fm.ascent(), text);
    painter.restore();
}
