#pragma once

#include "Platform/testing/EventLoop.h"
#include "Platform/testing/PrivateDesktop.h"

#include <QByteArray>
#include <QImage>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace orvel::tests {

// What the user of a private desktop sees and gets, read from outside the
// program as another program would.

// Runs a program on the desktop and gives its standard output unchanged.
inline QByteArray outputOf(const testing::PrivateDesktop& desktop, const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProcessEnvironment(desktop.environment());
    process.start(program, arguments);
    process.waitForFinished(10000);
    return process.readAllStandardOutput();
}

inline QImage grabScreen(const testing::PrivateDesktop& desktop)
{
    return QImage::fromData(outputOf(desktop, QStringLiteral("import"),
                                     {QStringLiteral("-window"), QStringLiteral("root"), QStringLiteral("png:-")}));
}

// The clipboard's text.
inline QByteArray clipboardText(const testing::PrivateDesktop& desktop)
{
    return outputOf(desktop, QStringLiteral("xclip"),
                    {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-o")});
}

// Drags with the first button from one point to the other in eight steps, as
// a hand would, giving the program a moment to see each.
inline void dragInSteps(const testing::PrivateDesktop& desktop, QPoint from, QPoint to)
{
    using namespace std::chrono_literals;
    const auto xdotool = [&](const QStringList& arguments) { desktop.run(QStringLiteral("xdotool"), arguments); };
    const auto moveTo = [&](QPoint point) {
        xdotool({QStringLiteral("mousemove"), QString::number(point.x()), QString::number(point.y())});
    };
    moveTo(from);
    testing::processEventsFor(100ms);
    xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
    constexpr int steps = 8;
    for (int step = 1; step <= steps; ++step) {
        moveTo(from + (to - from) * step / steps);
        testing::processEventsFor(30ms);
    }
    xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
}

// Opens the popover with a click on the program's tray icon (a click may
// come before the icon takes clicks); whether it showed.
inline bool openPopover(const testing::PrivateDesktop& desktop, const QString& instanceName)
{
    using namespace std::chrono_literals;
    const std::optional<QPoint> icon = desktop.trayIconCenter(instanceName);
    if (!icon)
        return false;
    for (int attempt = 0; attempt < 5; ++attempt) {
        desktop.run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(icon->x()),
                                                QString::number(icon->y()), QStringLiteral("click"), QStringLiteral("1")});
        if (testing::processEventsUntil([&] { return !desktop.visibleWindows(QStringLiteral("^Orvel$")).isEmpty(); }, 5s))
            return true;
    }
    return false;
}

// Where a thumbnail of a colour shows on the screen: the rows and columns
// with at least a score of pixels of it (a thumbnail shows the whole capture,
// so a block of colour in it can be small), so that stray pixels of other
// pictures do not count; none when too few rows have it.
inline std::optional<QRect> thumbnailArea(const QImage& image, const std::function<bool(QRgb)>& matches)
{
    constexpr int pixelsInALine = 20;
    constexpr int linesInAThumbnail = 10;
    std::vector<int> inRow(static_cast<std::size_t>(image.height()));
    std::vector<int> inColumn(static_cast<std::size_t>(image.width()));
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (matches(image.pixel(x, y))) {
                ++inRow[static_cast<std::size_t>(y)];
                ++inColumn[static_cast<std::size_t>(x)];
            }
        }
    }
    const auto span = [](const std::vector<int>& counts) -> std::optional<std::pair<int, int>> {
        std::optional<std::pair<int, int>> found;
        int lines = 0;
        for (std::size_t index = 0; index < counts.size(); ++index) {
            if (counts[index] < pixelsInALine)
                continue;
            ++lines;
            found = std::pair(found ? found->first : static_cast<int>(index), static_cast<int>(index));
        }
        return lines >= linesInAThumbnail ? found : std::nullopt;
    };
    const auto rows = span(inRow);
    const auto columns = span(inColumn);
    if (!rows || !columns)
        return std::nullopt;
    return QRect(QPoint(columns->first, rows->first), QPoint(columns->second, rows->second));
}

} // namespace orvel::tests
