#pragma once

#include <QColor>
#include <QIcon>
#include <QSize>
#include <QString>

#include <functional>

namespace orvel {

// What tells one rendering of a picture from another: the picture, the size
// and pixel density it is drawn at, and its tint (invalid for none).
struct IconRendering {
    QString picture;
    QSize size;
    qreal devicePixelRatio = 1.0;
    QColor tint;

    bool operator==(const IconRendering&) const = default;
};

size_t qHash(const IconRendering& rendering, size_t seed = 0);

// Icons rendered once per process and handed out as the same shared icon
// after that. Windows made anew for every capture then draw from pixmaps Qt
// has already scaled and cached, instead of rendering the pictures and
// filling the pixmap cache again each time. Main thread only.
namespace SharedIcons {

// The icon kept for the rendering; render makes it the first time.
QIcon icon(const IconRendering& rendering, const std::function<QIcon()>& render);

// Lets go of the icons kept, once the windows that drew them have gone for a
// while: their pixmaps are memory nobody looks at. Icons handed out stay as
// they are; the next ask renders each again, once.
void releaseAll();

} // namespace SharedIcons

} // namespace orvel
