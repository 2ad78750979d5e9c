/*
 * Checks the OCR toolbar as it appears on screen and as it behaves under a click. The first test
 * grabs the content's pixels and reads the window's mask; the second counts the values published
 * on a click, then hides and shows the button. Each test makes its own toolbar and waits until the
 * window is exposed before looking at it.
 */
#include "app/capture/OCRToolbarWindowController.h"

#include "Platform/testing/EventLoop.h"

#include <QDir>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace orvel;

TEST(OCRToolbar, IsASmallBorderlessWindowWithARoundDarkButton)
{
    const auto toolbar = OCRToolbarWindowController::make();
    QWidget* window = toolbar->window();

    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->size(), QSize(27, 27));
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::Tool));

    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    const QImage picture = toolbar->contentViewController()->grab().toImage();
    const QString saved = QDir::temp().filePath(QStringLiteral("orvel-ocr-toolbar.png"));
    picture.scaled(picture.size() * 8, Qt::KeepAspectRatio, Qt::FastTransformation).save(saved);

    EXPECT_EQ(picture.pixelColor(3, 13), QColor(42, 42, 40)) << qPrintable(saved);
    // The glyph is drawn in white in the middle of the button.
    bool whiteInside = false;
    // The square spans pixels 8 to 18 both ways, centred on 13 in the 27-pixel window. The
    // button's dark colour has a lightness of 41, far below 200, so it cannot pass for the glyph.
    for (int y = 8; y < 19; ++y) {
        for (int x = 8; x < 19; ++x)
            whiteInside |= picture.pixelColor(x, y).lightness() > 200;
    }
    EXPECT_TRUE(whiteInside) << qPrintable(saved);
    // Outside the circle the window is not part of the shape.
    EXPECT_FALSE(window->mask().contains(QPoint(0, 0)));
    EXPECT_TRUE(window->mask().contains(QPoint(13, 13)));
}

TEST(OCRToolbar, APressSendsExactlyOneValueAndTheButtonHidesWhileTheWindowStays)
{
    const auto toolbar = OCRToolbarWindowController::make();
    toolbar->window()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(toolbar->window()));
    int presses = 0;
    const Cancellable subscription = toolbar->contentViewController()->ocrButtonPressed().sink(
        [&presses](const std::monostate&) { ++presses; });

    QTest::mouseClick(toolbar->contentViewController()->ocrTextButton(), Qt::LeftButton);
    EXPECT_EQ(presses, 1);

    toolbar->setOCRButtonVisible(false);
    // A child counts as visible only while its window is shown too, so the window check after this
    // proves that the button alone was hidden.
    EXPECT_FALSE(toolbar->contentViewController()->ocrTextButton()->isVisible());
    EXPECT_TRUE(toolbar->window()->isVisible());
    toolbar->setOCRButtonVisible(true);
    EXPECT_TRUE(toolbar->contentViewController()->ocrTextButton()->isVisible());
}
