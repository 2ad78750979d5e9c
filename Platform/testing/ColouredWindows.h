#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QWidget>

#include <memory>

namespace orvel::testing {

// A window of one colour, placed without a window manager and shown: a known
// picture on the test's screen for grabs and captures to find.
std::unique_ptr<QWidget> showColouredWindow(const QRect& frame, const QColor& colour);

// Whether the corners and the middle of the image have the colour.
bool isFilledWith(const QImage& image, const QColor& colour);

} // namespace orvel::testing
