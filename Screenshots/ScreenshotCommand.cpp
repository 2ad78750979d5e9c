/*
 * Turns the settings of a capture into one option word and reads such a word back into a Request.
 * The writers put the letters in a fixed order, and request() matches them with anchored patterns
 * that expect the same order, so a change on one side needs the matching change on the other.
 * Nothing is kept between calls but the compiled patterns.
 */
#include "Screenshots/ScreenshotCommand.h"

#include <QRegularExpression>

namespace orvel::Screenshots::ScreenshotCommand {

namespace {

QString soundLetter(bool soundEnabled)
{
    return soundEnabled ? QString() : QStringLiteral("x");
}

} // namespace

QString areaOptionWord(bool soundEnabled, const std::optional<QRectF>& rect)
{
    const QString prefix = QStringLiteral("-") + soundLetter(soundEnabled);
    if (!rect)
        return prefix + QStringLiteral("s");
    // static_cast truncates towards zero, as the tool's word wants.
    return prefix
        + QStringLiteral("R%1,%2,%3,%4")
              .arg(static_cast<int>(rect->x()))
              .arg(static_cast<int>(rect->y()))
              .arg(static_cast<int>(rect->width()))
              .arg(static_cast<int>(rect->height()));
}

QString windowOptionWord(bool soundEnabled, bool windowShadowEnabled)
{
    return QStringLiteral("-w") + soundLetter(soundEnabled) + (windowShadowEnabled ? QString() : QStringLiteral("o"));
}

std::optional<Request> request(const QString& optionWord)
{
    static const QRegularExpression area(QStringLiteral(R"(^-(x?)s$)"));
    // Only x and y may carry a minus sign, so "-R-5,0,1,0" matches while a negative width or
    // height does not.
    static const QRegularExpression given(QStringLiteral(R"(^-(x?)R(-?\d+),(-?\d+),(\d+),(\d+)$)"));
    static const QRegularExpression window(QStringLiteral(R"(^-w(x?)(o?)$)"));

    if (const QRegularExpressionMatch match = area.match(optionWord); match.hasMatch())
        return Request{Request::Kind::interactiveArea, {}, match.captured(1).isEmpty(), true};
    if (const QRegularExpressionMatch match = given.match(optionWord); match.hasMatch()) {
        const QRect rect(match.captured(2).toInt(), match.captured(3).toInt(), match.captured(4).toInt(),
                         match.captured(5).toInt());
        // An absent x is captured as an empty string, which reads as sound on. Area words have no
        // letter for the shadow, so it stays true.
        return Request{Request::Kind::givenArea, rect, match.captured(1).isEmpty(), true};
    }
    if (const QRegularExpressionMatch match = window.match(optionWord); match.hasMatch())
        return Request{Request::Kind::interactiveWindow, {}, match.captured(1).isEmpty(), match.captured(2).isEmpty()};
    return std::nullopt;
}

} // namespace orvel::Screenshots::ScreenshotCommand
