#pragma once
// The strip under the log on which two dice tumble.
#include <QFrame>
#include <QImage>

#include <array>

// The six die faces, 32 × 32; face i shows i + 1 pips.
using DieFaces = std::array<QImage, 6>;
DieFaces makeDieFaces();

// Pip centres of a face, in face coordinates (for drawing and for tests).
std::vector<QPoint> pipCentres(int pips);

// `PaintBox1`: shows the faces of the latest roll.
class DiceStrip : public QWidget {
    Q_OBJECT
public:
    DiceStrip(const DieFaces& faces, QWidget* parent = nullptr);

    // Draws the two faces with the left one at (x, 2), at once.
    void drawFaces(int x, int first, int second);

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    const DieFaces& faces_;
    int x_ = 0;
    int first_ = -1;
    int second_ = -1;
};
