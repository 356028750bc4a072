#pragma once
// The strip under the log on which two dice tumble.
#include <QFrame>
#include <QImage>

#include <array>
#include <chrono>
#include <functional>
#include <vector>

// The six die faces, 32 × 32; face i shows i + 1 pips.
using DieFaces = std::array<QImage, 6>;
DieFaces makeDieFaces();

// Pip centres of a face, in face coordinates (for drawing and for tests).
std::vector<QPoint> pipCentres(int pips);

// What a roll does with input between its frames (see DiceStrip::roll).
struct RollInput {
    bool handle = false;
    std::function<bool()> stop = {};
};

// `PaintBox1`: shows the faces of the latest roll.
class DiceStrip : public QWidget {
    Q_OBJECT
public:
    DiceStrip(const DieFaces& faces, QWidget* parent = nullptr);

    // Draws the two faces with the left one at (x, 2), at once; a second
    // face of -1 draws one die only.
    void drawFaces(int x, int first, int second);
    // The same in the strip's middle, placed for `dice` dice (1 or 2).
    void drawCentred(int dice, int first, int second);
    // One or two dice tumbling: 20 frames `frameDelay` apart, drawn at once.
    // Returns the faces left (0 … 5; -1 for a second die not rolled). With
    // `handleInput`, keys, clicks and menus are answered between the frames,
    // and the roll ends early once `stop` says so; without, it holds the
    // program until it is done.
    std::array<int, 2> roll(int dice, std::chrono::milliseconds frameDelay, const RollInput& input = {});
    // The frame a roll is at (0 … 19), or -1 while the dice lie still.
    int rollFrame() const { return frame_; }
    // Random faces shown at once, without tumbling.
    std::array<int, 2> throwAtOnce(int dice);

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
    int frame_ = -1;
};
