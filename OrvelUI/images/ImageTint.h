#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QSize>

#include <optional>

namespace orvel {

// Paints the colour over the opaque parts of the image (source-atop): every
// pixel takes the colour and keeps its own alpha. The source is not changed.
QImage tint(const QImage& image, const QColor& color);
QPixmap tint(const QPixmap& pixmap, const QColor& color);

// Mask (template) icons carry no colour of their own and are returned as they
// are. Any other icon comes back as a new, non-mask icon whose every stored
// pixmap is tinted; tinting a tinted icon again simply recolours it.
QIcon tint(const QIcon& icon, const QColor& color);

// The icon tinted with the colour and then flagged as a mask, as menus want
// their images. A mask icon comes back as it is.
QIcon menuImage(const QIcon& icon, const QColor& tintColor);

// The pixel size of the icon's largest bitmap; none for an icon without one
// (a null icon, or a scalable one with no pixmap added).
std::optional<QSize> pixelsSize(const QIcon& icon);

} // namespace orvel
