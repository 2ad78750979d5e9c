#pragma once

#include "Platform/testing/ServerPaintedWindow.h"

#include <QColor>
#include <QImage>
#include <QRect>
#include <QWidget>

#include <memory>

namespace orvel::testing {

// The rectangle the recording tests record: 640 x 360 device pixels.
inline const QRect kRecorded(200, 150, 640, 360);

// The recorded rectangle tiled by a red window on the left and a blue one on
// the right, inside a larger green one that must not show in a recording.
struct ColouredScene {
    ColouredScene();

    std::unique_ptr<QWidget> surround;
    std::unique_ptr<QWidget> left;
    std::unique_ptr<QWidget> right;
};

// The same scene painted by the X server, so that the rectangle is the
// screen's device pixels also where Qt scales the desktop.
struct ServerPaintedScene {
    ServerPaintedScene();

    bool isShown() const { return surround.isShown() && halves.isShown(); }

    ServerPaintedWindow surround;
    ServerPaintedWindow halves;
};

// Checks a frame recorded of the rectangle: red on the left, blue on the
// right, up to its edges.
void expectTheSceneIn(const QImage& frame);

} // namespace orvel::testing
