#pragma once
// The battle log: a list of coloured lines that may grow to millions of
// entries while a fight runs, so it keeps them compactly, knows every line's
// top from running sums and paints only what is visible.
#include "log/linelook.h"
#include "log/linestore.h"

#include <QAbstractScrollArea>
#include <QElapsedTimer>
#include <QTimer>

#include <cstdint>
#include <string_view>
#include <utility>

class LogView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit LogView(QWidget* parent = nullptr);

    void appendLine(std::string_view utf8, int kind);
    void clear();

    // Lines kept (past the memory bound some give way to one marker line),
    // and lines written since the log was last cleared.
    int count() const { return static_cast<int>(lines_.size()); }
    std::size_t written() const { return lines_.written(); }
    QString text(int index) const;
    std::string_view utf8(int index) const { return lines_.text(index); }
    int kind(int index) const { return lines_.kind(index); }
    int lineHeight(int index) const { return lines_.height(index); }
    // Whether new lines scroll into view: the view stood at the end when the player last scrolled.
    bool followsEnd() const { return followEnd_; }
    // Top of the line within the whole list (not the viewport).
    std::int64_t lineTop(int index) const { return lines_.top(index); }

    // The current line, and the selection: the lines from the anchor to the
    // current one. Shift with a click or a key moves only the current line.
    int currentRow() const { return current_; }
    void setCurrentRow(int row);
    void extendSelection(int row);
    // First and last selected line; {-1, -1} when nothing is selected.
    std::pair<int, int> selection() const;
    bool isSelected(int row) const;
    int topRow() const; // first line at least partly visible

    const LineHeights& lineHeights() const { return heights_; }
    void setLineHeights(const LineHeights& heights);
    // Tests and benchmarks keep fewer lines than a player's log does.
    void setMemoryBound(std::size_t bytes) { lines_.setBound(bytes); }

    // Bytes held for the lines, their texts included (for the benchmark).
    std::size_t storedBytes() const { return lines_.bytes(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    int rowAt(int viewportY) const;
    void scheduleRangeUpdate();
    void updateRange();
    void ensureVisible(int row);
    // Keeps the selection and the view on their lines when older ones went.
    void followLinesThatMoved(LineStore::Cut before);

    LineHeights heights_{};
    LineStore lines_;
    int current_ = -1;
    int anchor_ = -1;
    // The view follows the newest line while it stands at the log's end; once
    // the player scrolls up it stays, until they come back to the end.
    bool followEnd_ = true;
    bool scrollingItself_ = false;
    QElapsedTimer sinceRangeUpdate_;
    QTimer rangeTimer_;
};
