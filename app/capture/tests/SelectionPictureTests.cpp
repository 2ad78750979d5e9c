#include "SceneActionsFixture.h"

#include "app/annotationtools/AnnotationViewController.h"
#include "app/capture/SelectionPicture.h"
#include "app/sharing/PasteboardHelper.h"

#include <QClipboard>
#include <QMimeData>
#include <QPainter>

#include <thread>

namespace orvel {
namespace {

QImage filled(const QSize& pixels, qreal devicePixelRatio, const QColor& colour, QImage::Format format)
{
    QImage image(pixels, format);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(colour);
    return image;
}

TEST(SelectionPicture, TheAnnotationLayerCoversTheSelectionInDevicePixelsAndStartsTransparent)
{
    AnnotationViewController annotations;
    for (const qreal ratio : {1.0, 2.0}) {
        SCOPED_TRACE(ratio);
        const QImage layer = SelectionPicture::annotationLayer(annotations, QSizeF(160, 90), ratio);
        EXPECT_EQ(layer.size(), QSize(int(160 * ratio), int(90 * ratio)));
        EXPECT_EQ(layer.devicePixelRatio(), ratio);
        EXPECT_EQ(layer.pixelColor(0, 0).alpha(), 0);
        EXPECT_EQ(layer.pixelColor(layer.width() - 1, layer.height() - 1).alpha(), 0);
    }
}

// A layer with a red mark in its top left quarter, over a blue picture.
TEST(SelectionPicture, ComposingDrawsTheLayerPixelForPixelAndKeepsThePicturesSize)
{
    for (const qreal ratio : {1.0, 2.0}) {
        SCOPED_TRACE(ratio);
        const QSize pixels(int(100 * ratio), int(60 * ratio));
        const QImage picture = filled(pixels, ratio, Qt::blue, QImage::Format_RGB32);
        QImage layer = filled(pixels, ratio, Qt::transparent, QImage::Format_ARGB32_Premultiplied);
        QPainter(&layer).fillRect(QRectF(0, 0, 50, 30), Qt::red);

        const QImage composed = SelectionPicture::compose(picture, layer);

        EXPECT_EQ(composed.size(), pixels);
        EXPECT_EQ(composed.devicePixelRatio(), ratio);
        EXPECT_FALSE(composed.hasAlphaChannel());
        EXPECT_EQ(composed.pixelColor(0, 0), QColor(Qt::red));
        EXPECT_EQ(composed.pixelColor(pixels.width() / 2 - 1, pixels.height() / 2 - 1), QColor(Qt::red));
        EXPECT_EQ(composed.pixelColor(pixels.width() / 2, pixels.height() / 2), QColor(Qt::blue));
        EXPECT_EQ(composed.pixelColor(pixels.width() - 1, pixels.height() - 1), QColor(Qt::blue));
    }
}

// The clipboard belongs to the main thread; a copy from a queue still lands there, once.
TEST(ClipboardCopy, AnImageCopiedFromAnotherThreadReachesTheClipboardOnTheMainThread)
{
    ServiceContainer::shared().removeAll();
    auto analytics = std::make_shared<testing::RecordingAnalytics>();
    ServiceContainer::shared().registerInstance<AnalyticsService>(QStringLiteral("analyticsService"), analytics);
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    PasteboardHelper pasteboard;
    const QImage image = filled(QSize(40, 30), 1, Qt::magenta, QImage::Format_RGB32);

    std::thread([&] { pasteboard.copy(image); }).join();

    ASSERT_TRUE(testing::processEventsUntil([] { return QGuiApplication::clipboard()->mimeData()->hasImage(); }));
    EXPECT_FALSE(QGuiApplication::clipboard()->mimeData()->hasUrls());
    EXPECT_EQ(QGuiApplication::clipboard()->image().pixelColor(20, 15), QColor(Qt::magenta));
    ASSERT_EQ(analytics->events.size(), 1U);
    EXPECT_EQ(analytics->events.front().event, ActionType::copyScreenshot);
    ServiceContainer::shared().removeAll();
}

} // namespace
} // namespace orvel
