#pragma once

#include <QSize>
#include <QtGlobal>

// Qt refuses to read a picture whose pixels need more than 128 MB, a bound
// that a screen's worth of today's pixels soon passes: a valid 12000 × 12000
// picture then reads as no picture at all. The bound here follows the
// machine instead.
namespace orvel::PictureMemory {

// The most memory one picture's pixels may take: a quarter of the machine's
// memory, since an editor holds a picture about three times over (as opened,
// as edited, as written out); never less than Qt's own bound.
qint64 largestPictureBytes();

// Whether a picture of that many pixels, at four bytes each, stays within it.
bool fits(QSize pixels);

// Has Qt's picture readers take any picture that fits. Once, at start.
void allowPicturesThatFit();

} // namespace orvel::PictureMemory
