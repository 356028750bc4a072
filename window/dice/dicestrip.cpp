#include "window/dice/dicestrip.h"

#include "fight/random.h"

#include <QEventLoop>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include <thread>

namespace {
constexpr int kFace = 32;
constexpr int kPip = 8;
// Three pip columns (and rows) with a pixel between them, inside the edges.
constexpr int kPipAt[3] = {3, 12, 21};
} // namespace

std::vector<QPoint> pipCentres(int pips)
{
    auto at = [](int col, int row) { return QPoint(kPipAt[col] + kPip / 2, kPipAt[row] + kPip / 2); };
    switch (pips) {
    case 1: return {at(1, 1)};
    case 2: return {at(2, 0), at(0, 2)};
    case 3: return {at(2, 0), at(1, 1), at(0, 2)};
    case 4: return {at(0, 0), at(2, 0), at(0, 2), at(2, 2)};
    case 5: return {at(0, 0), at(2, 0), at(1, 1), at(0, 2), at(2, 2)};
    case 6: return {at(0, 0), at(0, 1), at(0, 2), at(2, 0), at(2, 1), at(2, 2)};
    default: return {};
    }
}

DieFaces makeDieFaces()
{
    DieFaces faces;
    for (int i = 0; i < 6; ++i) {
        QImage img(kFace, kFace, QImage::Format_ARGB32);
        img.fill(QColor(160, 160, 160));
        QPainter p(&img);
        // Light from the top left: white edge there, dark grey at the bottom right.
        p.fillRect(0, 0, kFace, 2, Qt::white);
        p.fillRect(0, 0, 2, kFace, Qt::white);
        p.fillRect(0, kFace - 2, kFace, 2, QColor(80, 80, 80));
        p.fillRect(kFace - 2, 0, 2, kFace, QColor(80, 80, 80));
        for (const QPoint& c : pipCentres(i + 1)) {
            const QRect pip(c.x() - kPip / 2, c.y() - kPip / 2, kPip, kPip);
            p.fillRect(pip.adjusted(1, 0, -1, 0), QColor(255, 0, 0));
            p.fillRect(pip.adjusted(0, 1, 0, -1), QColor(255, 0, 0));
        }
        p.end();
        // Rounded corners: a transparent staircase of 3, 2 and 1 pixels.
        for (int step = 0; step < 3; ++step) {
            for (int k = 0; k < 3 - step; ++k) {
                img.setPixel(k, step, 0);
                img.setPixel(kFace - 1 - k, step, 0);
                img.setPixel(k, kFace - 1 - step, 0);
                img.setPixel(kFace - 1 - k, kFace - 1 - step, 0);
            }
        }
        faces[i] = img;
    }
    return faces;
}

DiceStrip::DiceStrip(const DieFaces& faces, QWidget* parent)
    : QWidget(parent)
    , faces_(faces)
{
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void DiceStrip::drawFaces(int x, int first, int second)
{
    x_ = x;
    first_ = first;
    second_ = second;
    repaint(); // now: a roll that holds the program shows each frame all the same
}

void DiceStrip::drawCentred(int dice, int first, int second)
{
    drawFaces((width() - (dice == 2 ? 70 : 32)) / 2, first, second);
}

std::array<int, 2> DiceStrip::roll(int dice, std::chrono::milliseconds frameDelay, const RollInput& input)
{
    std::array<int, 2> faces{-1, -1};
    for (frame_ = 0; frame_ < 20; ++frame_) {
        faces = throwAtOnce(dice);
        if (!input.handle) {
            std::this_thread::sleep_for(frameDelay);
            continue;
        }
        // The frame's time in the event loop: what the player types or clicks meanwhile is answered now.
        QEventLoop wait;
        QTimer::singleShot(frameDelay, Qt::PreciseTimer, &wait, &QEventLoop::quit);
        wait.exec();
        if (input.stop && input.stop())
            break;
    }
    frame_ = -1;
    return faces;
}

std::array<int, 2> DiceStrip::throwAtOnce(int dice)
{
    // The first die before the second: the order the dice are drawn in.
    const int first = fight::Random(6);
    const int second = dice == 2 ? fight::Random(6) : -1;
    drawCentred(dice, first, second);
    return {first, second};
}

void DiceStrip::paintEvent(QPaintEvent*)
{
    if (first_ < 0)
        return;
    QPainter p(this);
    p.drawImage(x_, 2, faces_[first_]);
    if (second_ >= 0)
        p.drawImage(x_ + 37, 2, faces_[second_]);
}

void DiceStrip::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}
