#pragma once
// How each kind of battle-log line looks: colour, weight and height.
#include "fight/host.h"

#include <QColor>
#include <QFont>

#include <array>

class QPainter;
class QPalette;
class QRect;
class QString;

struct LineLook {
    QColor color;
    bool bold;
    bool italic = false;
    // The kind's own colour stands apart from black text; selected, such a
    // line keeps it only as a mark at its left edge.
    bool marked() const;
};

// Kinds 0 … 9 are the fight's; 10 is the log's own line where lines were left
// out. Other kinds never occur; they are drawn like kind 0.
LineLook lineLook(int kind);

// Height of one line per kind: entry 0 regular, 1 … 9 bold.
using LineHeights = std::array<int, fight::kLineKinds>;

// Measures "Abg,M" in the regular and the bold cut of `font`.
LineHeights measureLineHeights(const QFont& font);

// The height the log gives a line of this kind.
int ListBox1MeasureItem(const LineHeights& heights, int kind);

// Draws one line into `rect`: text 4 pixels in, clipped, the rest filled with
// the background. A selected line is drawn in the highlight's colours, which
// every line reads on; a coloured one keeps its colour as a bar in the margin.
void ListBox1DrawItem(QPainter& painter, const QRect& rect, const QString& text, int kind,
                      bool selected, const QPalette& palette, const QFont& font);
