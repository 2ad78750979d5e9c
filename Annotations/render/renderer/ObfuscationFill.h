#pragma once

#include <QColor>
#include <QImage>

#include <variant>

namespace orvel {

// What obfuscated areas show: a solid colour, or a pattern of squares in the
// most used colours of an image.
using ObfuscationFill = std::variant<QColor, QImage>;

} // namespace orvel
