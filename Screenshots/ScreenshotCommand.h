#pragma once

#include <QRect>
#include <QRectF>
#include <QString>

#include <optional>

namespace orvel::Screenshots {

// The screenshot tool's option words: what one capture asks of the tool,
// spelled as a single word of letters:
//   s  the user drags out an area     R<x>,<y>,<w>,<h>  that rectangle
//   w  the user picks a window        x  no shutter sound   o  no window shadow
// The word is the runner's record of the capture; the tool commands are made
// from it (see ScreenshotTools).
namespace ScreenshotCommand {

// "-s" or "-xs"; with a rectangle "-R10,20,300,200" or "-xR10,20,300,200",
// each number truncated towards zero.
QString areaOptionWord(bool soundEnabled, const std::optional<QRectF>& rect);
// "-w", then "x" without sound, then "o" without the shadow.
QString windowOptionWord(bool soundEnabled, bool windowShadowEnabled);

// What an option word asks for.
struct Request {
    enum class Kind { interactiveArea, givenArea, interactiveWindow };

    Kind kind = Kind::interactiveArea;
    // givenArea: the rectangle.
    QRect area;
    bool soundEnabled = true;
    bool windowShadowEnabled = true;

    bool operator==(const Request&) const = default;
};

// None for a word that is not one of the forms above.
std::optional<Request> request(const QString& optionWord);

} // namespace ScreenshotCommand

} // namespace orvel::Screenshots
