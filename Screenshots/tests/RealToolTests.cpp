/*
 * Runs captures with the real selector and grabber on a live X display and compares the written
 * pictures with the coloured windows shown there. The tests with a selection wait until the
 * pointer is grabbed before they send input, and then run the event loop until the completion has
 * stored its result. The window test has no selection and goes straight to that last wait.
 */
#include "Screenshots/ScreenshotCLI.h"

#include "Platform/testing/ColouredWindows.h"
#include "Platform/testing/EventLoop.h"
#include "Platform/testing/XInput.h"

#include <QImage>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace orvel {
namespace {

using AreaResult = Result<Screenshots::Screenshot, ScreenshotError>;

using testing::isFilledWith;
using testing::showColouredWindow;

// slop and maim themselves, driven by the X server's own pointer.
TEST(ScreenshotToolOnTheDesktop, AnAreaDraggedOutIsWrittenAndReported)
{
    // The window spans 100 to 400 across and 100 to 300 down, so the drag from (150, 150) to (250,
    // 230) stays inside it and the whole picture must be red.
    const auto window = showColouredWindow(QRect(100, 100, 300, 200), Qt::red);
    ScreenshotCLI runner;
    std::optional<AreaResult> result;
    runner.createScreenshot(std::nullopt, [&](const AreaResult& received) { result = received; });

    // Input sent before the selector has grabbed the pointer would not reach the selection, and
    // the capture would go on waiting.
    ASSERT_TRUE(testing::XInput::waitForPointerGrab());
    testing::XInput::drag({150, 150}, {250, 230});
    ASSERT_TRUE(testing::processEventsUntil([&] { return result.has_value(); }, std::chrono::seconds(15)));

    ASSERT_TRUE(result->isSuccess()) << localizedDescription(result->error()).toStdString();
    const std::optional<QRectF> rect = result->value().rect;
    ASSERT_TRUE(rect);
    EXPECT_EQ(rect->topLeft(), QPointF(150, 150));
    // The selector counts the pixel under the pointer's end in.
    EXPECT_NEAR(rect->width(), 100, 1);
    EXPECT_NEAR(rect->height(), 80, 1);
    const QImage image(result->value().url.toLocalFile());
    // The picture is compared with the reported size and not with 100 x 80, because the selector
    // may count one pixel more each way.
    EXPECT_EQ(image.size(), rect->size().toSize());
    EXPECT_TRUE(isFilledWith(image, Qt::red));
}

// One quick tap of Escape, which the selector itself often misses, also
// before it has taken the keyboard.
TEST(ScreenshotToolOnTheDesktop, ACancelledSelectionWritesNothing)
{
    ScreenshotCLI runner;
    std::optional<AreaResult> result;
    runner.createScreenshot(std::nullopt, [&](const AreaResult& received) { result = received; });

    ASSERT_TRUE(testing::XInput::waitForPointerGrab());
    testing::XInput::key(QStringLiteral("Escape"));
    ASSERT_TRUE(testing::processEventsUntil([&] { return result.has_value(); }, std::chrono::seconds(15)));
    ASSERT_TRUE(result->isFailure());
    EXPECT_EQ(result->error(), ScreenshotError::userCancelled);
}

TEST(ScreenshotToolOnTheDesktop, AWindowNamedByItsIdIsWrittenWhole)
{
    const auto window = showColouredWindow(QRect(500, 300, 240, 160), Qt::blue);
    ScreenshotCLI runner;
    // The outer optional tells that the completion ran, the inner one whether it brought a file.
    std::optional<std::optional<QUrl>> result;
    runner.captureWindow(static_cast<quint32>(window->winId()), [&](const std::optional<QUrl>& url) { result = url; });
    ASSERT_TRUE(testing::processEventsUntil([&] { return result.has_value(); }, std::chrono::seconds(15)));

    ASSERT_TRUE(result->has_value());
    const QImage image(result->value().toLocalFile());
    // The picture has exactly the size given to the window above, with nothing added around it.
    EXPECT_EQ(image.size(), QSize(240, 160));
    EXPECT_TRUE(isFilledWith(image, Qt::blue));
}

} // namespace
} // namespace orvel
