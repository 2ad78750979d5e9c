#pragma once

#include "Screenshots/ScreenshotTools.h"

#include <QByteArray>
#include <QRectF>

#include <optional>

namespace orvel::Screenshots {

// Reads what the selector printed about the user's choice (ScreenshotTools).
// The selector's geometry is the captured rectangle: the grabber then
// captures exactly that area.
namespace CapturedRectReader {

// Whether the user cancelled: the selector says so in its first field, or
// ends unsuccessfully with nothing printed and its cancel notice.
bool isCancelled(const ToolRun& selectorRun);

// The rectangle of "<cancelled> <x> <y> <width> <height>", its four whole
// numbers taken unchanged. Text with other than whole numbers gives none and
// one line on standard output; a wrong count of numbers gives none silently.
std::optional<QRectF> readCapturedRect(const QByteArray& selectorOutput);

} // namespace CapturedRectReader

} // namespace orvel::Screenshots
