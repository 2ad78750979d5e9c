#pragma once

#include <QColor>
#include <QIcon>
#include <QSize>
#include <QString>

namespace orvel::ToolbarImages {

// The capture toolbars' pictures by name ("icon_shutter"), compiled in as
// ":/toolbars/<name>.svg".
QString path(const QString& name);
// The size the picture is drawn at.
QSize naturalSize(const QString& name);
// The picture at that size for high-density screens, tinted when a colour is
// given (every opaque pixel takes it). Rendered once per process: later calls
// for the same picture, size and tint return the same icon.
QIcon icon(const QString& name, const QSize& size, const QColor& tintColor = QColor());

} // namespace orvel::ToolbarImages
