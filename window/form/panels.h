#pragma once
// Plain containers drawn the way a classic desktop form draws them.
#include <QGroupBox>
#include <QWidget>

// `Panel3`: a lowered outer and a raised inner bevel around the dice strip.
class BevelPanel : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A group box whose etched frame runs through the middle of its caption, the
// caption set in 8 pixels from the left. Children use the box's own
// coordinates, caption included.
class FramedGroupBox : public QGroupBox {
public:
    using QGroupBox::QGroupBox;

protected:
    void paintEvent(QPaintEvent* event) override;
};
