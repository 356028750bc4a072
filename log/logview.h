#pragma once
// The battle log: a list of coloured lines that may grow to millions of
// entries while a fight runs, so it keeps them compactly, knows every line's
// top from running sums and paints only what is visible.
#include "log/linelook.h"

#include <QAbstractScrollArea>
#include <QElapsedTimer>
#include <QTimer>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class LogView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit LogView(QWidget* parent = nullptr);

    void appendLine(std::string_view utf8, int kind);
    void clear();

    int count() const { return static_cast<int>(kinds_.size()); }
    QString text(int index) const;
    int kind(int index) const { return kinds_[index]; }
    int lineHeight(int index) const { return static_cast<int>(tops_[index + 1] - tops_[index]); }
    // Top of the line within the whole list (not the viewport).
    std::int64_t lineTop(int index) const { return tops_[index]; }

    int currentRow() const { return current_; }
    void setCurrentRow(int row);
    int topRow() const; // first line at least partly visible

    const LineHeights& lineHeights() const { return heights_; }
    void setLineHeights(const LineHeights& heights) { heights_ = heights; }

    // Bytes held for the lines beyond their text (for the benchmark).
    std::size_t overheadBytes() const;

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

    LineHeights heights_{};
    std::string text_;                 // all texts, UTF-8, one after another
    std::vector<std::uint64_t> starts_; // where each text begins in text_
    std::vector<std::uint8_t> kinds_;
    std::vector<std::int64_t> tops_;    // running sum of heights; tops_[n] is the total
    int current_ = -1;
    QElapsedTimer sinceRangeUpdate_;
    QTimer rangeTimer_;
};
