#include "Platform/PlatformLoader.h"
#include "Platform/grab/ScreenGrabber.h"
#include "Platform/grab/X11ScreenGrabber.h"

#include "Platform/testing/ColouredWindows.h"

#include <QFile>
#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

#include <unistd.h>

#include <map>
#include <optional>
#include <vector>

namespace orvel {
namespace {

// The X11 grabber reads the screen itself, so its completion has run by the
// time grab() returns.
std::optional<ScreenGrabOutcome> grabAtOnce(ScreenGrabber& grabber, const QRect& nativeRect)
{
    std::optional<ScreenGrabOutcome> outcome;
    grabber.grab(nativeRect, [&](ScreenGrabOutcome ended) {
        EXPECT_FALSE(outcome.has_value()) << "the completion runs once";
        outcome = std::move(ended);
    });
    return outcome;
}

QImage grabbedImage(ScreenGrabber& grabber, const QRect& nativeRect)
{
    const std::optional<ScreenGrabOutcome> outcome = grabAtOnce(grabber, nativeRect);
    if (!outcome) {
        ADD_FAILURE() << "the grab did not complete before grab() returned";
        return {};
    }
    if (const auto* error = std::get_if<ScreenGrabError>(&*outcome))
        ADD_FAILURE() << "the grab failed: " << error->description().toStdString();
    if (std::holds_alternative<ScreenGrabCancelled>(*outcome))
        ADD_FAILURE() << "the grab was cancelled";
    const auto* image = std::get_if<QImage>(&*outcome);
    return image ? *image : QImage();
}

void expectOpaque(const QImage& image)
{
    ASSERT_EQ(image.format(), QImage::Format_RGB32) << "the test's X server uses 32-bit pixels";
    for (int line = 0; line < image.height(); ++line) {
        const auto* pixels = reinterpret_cast<const QRgb*>(image.constScanLine(line));
        for (int x = 0; x < image.width(); ++x)
            ASSERT_EQ(pixels[x] >> 24, 0xffu) << "pixel " << x << "," << line;
    }
}

// How many segments of memory shared with the X server this process maps.
int sharedSegmentsMapped()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return -1;
    return static_cast<int>(maps.readAll().count("/SYSV"));
}

// The sizes of the segments of memory shared with the X server that this
// process maps, by their place.
std::map<QByteArray, qint64> sharedSegmentSizes()
{
    std::map<QByteArray, qint64> sizes;
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return sizes;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        if (!line.contains("/SYSV"))
            continue;
        const QByteArray place = line.left(line.indexOf(' '));
        const QList<QByteArray> bounds = place.split('-');
        sizes[place] = bounds.value(1).toLongLong(nullptr, 16) - bounds.value(0).toLongLong(nullptr, 16);
    }
    return sizes;
}

class ScreenGrabberTest : public ::testing::Test {
protected:
    const std::unique_ptr<ScreenGrabber> grabber = PlatformLoader::forApplication().createScreenGrabber();
};

// Qt's 32-bit RGB pixels are 0xffRRGGBB, and some of its drawing paths copy
// the top byte as alpha; the X server keeps whatever top byte a program drew
// with, zero for the root window's own background. A grab fills it in, or
// pictures made from it come out transparent.
TEST_F(ScreenGrabberTest, GrabbedPixelsAreOpaqueAndKeepTheirColour)
{
    const auto window = testing::showColouredWindow(QRect(40, 50, 120, 80), QColor(10, 200, 30));
    const QImage ours = grabbedImage(*grabber, QRect(60, 60, 40, 30));
    EXPECT_EQ(ours.size(), QSize(40, 30));
    EXPECT_TRUE(testing::isFilledWith(ours, QColor(10, 200, 30)));
    expectOpaque(ours);

    // The desktop's far corner, where no test puts a window.
    const QImage desktop = grabbedImage(*grabber, QRect(QPoint(0, 0), QSize(8, 8)).translated(
        window->screen()->geometry().bottomRight() - QPoint(8, 8)));
    EXPECT_EQ(desktop.size(), QSize(8, 8));
    expectOpaque(desktop);
}

// The memory a grab shares with the X server serves later grabs, but never
// while a picture made from it is still held.
TEST_F(ScreenGrabberTest, APictureKeepsItsPixelsWhileLaterGrabsReadTheScreen)
{
    // Away from the other tests' windows: tests may share the screen.
    const QRect frame(300, 200, 120, 80);
    const QRect area(320, 210, 40, 30);
    const QColor green(10, 200, 30), red(220, 20, 40), blue(30, 40, 210);
    auto window = testing::showColouredWindow(frame, green);
    QImage first = grabbedImage(*grabber, area);
    window = testing::showColouredWindow(frame, red);
    const QImage second = grabbedImage(*grabber, area);
    EXPECT_TRUE(testing::isFilledWith(first, green));
    EXPECT_TRUE(testing::isFilledWith(second, red));

    // With the first picture gone its memory is free again; a grab of
    // another size has lines of its own length.
    first = QImage();
    window = testing::showColouredWindow(frame, blue);
    const QImage wider = grabbedImage(*grabber, frame.adjusted(4, 4, -4, -4));
    EXPECT_EQ(wider.size(), QSize(112, 72));
    EXPECT_TRUE(testing::isFilledWith(wider, blue));
    EXPECT_TRUE(testing::isFilledWith(second, red));
    expectOpaque(wider);
}

// Let go of, the kept memory leaves the process once no picture holds it; a
// picture still held keeps its pixels, and the next grab takes memory again.
TEST_F(ScreenGrabberTest, ReleasedMemoryLeavesOnceNoPictureHoldsItAndGrabsGoOn)
{
    const QRect frame(300, 320, 120, 80);
    const QRect area(320, 330, 40, 30);
    const QColor green(10, 200, 30), blue(30, 40, 210);
    auto window = testing::showColouredWindow(frame, green);
    const int before = sharedSegmentsMapped();
    QImage held = grabbedImage(*grabber, area);
    ASSERT_EQ(sharedSegmentsMapped(), before + 1) << "the X server shares memory with this process";

    grabber->releaseKeptMemory();
    EXPECT_EQ(sharedSegmentsMapped(), before + 1);
    EXPECT_TRUE(testing::isFilledWith(held, green));
    held = QImage();
    EXPECT_EQ(sharedSegmentsMapped(), before);

    window = testing::showColouredWindow(frame, blue);
    const QImage next = grabbedImage(*grabber, area);
    EXPECT_TRUE(testing::isFilledWith(next, blue));
    grabber->releaseKeptMemory();
    EXPECT_EQ(sharedSegmentsMapped(), before + 1);
}

// A recording holds several frames at once while it grabs the next: each
// keeps its pixels in a segment of its own, and once they are gone the
// segments kept serve the next frames without a new one.
TEST_F(ScreenGrabberTest, AStreamOfGrabsReusesItsKeptSegmentsOnceThePicturesGo)
{
    const QRect frame(300, 320, 120, 80);
    const QRect area(320, 330, 40, 30);
    const QColor green(10, 200, 30), blue(30, 40, 210);
    auto window = testing::showColouredWindow(frame, green);
    X11ScreenGrabber streamGrabber;
    constexpr int kept = 3;
    streamGrabber.keepSegments(kept);
    const int before = sharedSegmentsMapped();
    std::vector<QImage> held;
    const auto grabHeld = [&](int count) {
        for (int index = 0; index < count; ++index) {
            Result<QImage, ScreenGrabError> grabbed = streamGrabber.grabNow(area);
            ASSERT_TRUE(grabbed.isSuccess());
            held.push_back(std::move(grabbed).value());
        }
    };
    grabHeld(kept + 2);
    EXPECT_EQ(sharedSegmentsMapped(), before + kept + 2) << "a held picture's segment is never read into again";

    window = testing::showColouredWindow(frame, blue);
    const Result<QImage, ScreenGrabError> next = streamGrabber.grabNow(area);
    ASSERT_TRUE(next.isSuccess());
    EXPECT_TRUE(testing::isFilledWith(next.value(), blue));
    for (const QImage& picture : held)
        EXPECT_TRUE(testing::isFilledWith(picture, green)) << "a held picture keeps its pixels";
    expectOpaque(next.value());

    held.clear();
    EXPECT_EQ(sharedSegmentsMapped(), before + kept) << "the segments beyond those kept go with their pictures";
    grabHeld(kept - 1);
    EXPECT_EQ(sharedSegmentsMapped(), before + kept) << "the kept segments serve the next grabs";
    for (const QImage& picture : held)
        EXPECT_TRUE(testing::isFilledWith(picture, blue));
}

// A recording's frames held back, as by a stalled encoder, each pin the
// memory of their own pixels, not a whole screen's. Once they are handled,
// the segments they needed stay for the next backlog, which a busy machine
// brings a second or two later, and go once no grab needed them for the
// stream's idle length.
TEST_F(ScreenGrabberTest, AStreamsSegmentsAreTheSizeOfItsGrabsAndThoseLeftIdleGo)
{
    const QRect area(320, 330, 40, 30);
    const qint64 pageBytes = sysconf(_SC_PAGESIZE);
    const qint64 areaBytes = (qint64(area.width()) * 4 * area.height() + pageBytes - 1) / pageBytes * pageBytes;
    X11ScreenGrabber streamGrabber;
    ASSERT_TRUE(streamGrabber.grabNow(area).isSuccess()) << "a screenshot's grab before the stream";
    streamGrabber.keepSegments(200);
    const std::map<QByteArray, qint64> before = sharedSegmentSizes();
    const auto segmentsSinceTheStart = [&] {
        std::vector<qint64> sizes;
        for (const auto& [place, size] : sharedSegmentSizes()) {
            if (!before.contains(place))
                sizes.push_back(size);
        }
        return sizes;
    };

    constexpr int backlog = 60;
    std::vector<QImage> held;
    for (int index = 0; index < backlog; ++index) {
        Result<QImage, ScreenGrabError> grabbed = streamGrabber.grabNow(area);
        ASSERT_TRUE(grabbed.isSuccess());
        held.push_back(std::move(grabbed).value());
    }
    const std::vector<qint64> pinned = segmentsSinceTheStart();
    EXPECT_EQ(pinned.size(), std::size_t(backlog));
    for (const qint64 size : pinned)
        ASSERT_EQ(size, areaBytes);

    held.clear();
    const auto grabAndLetGo = [&](std::uint64_t count) {
        for (std::uint64_t index = 0; index < count; ++index) {
            const Result<QImage, ScreenGrabError> grabbed = streamGrabber.grabNow(area);
            ASSERT_TRUE(grabbed.isSuccess());
        }
    };
    grabAndLetGo(2 * backlog);
    EXPECT_EQ(segmentsSinceTheStart().size(), std::size_t(backlog))
        << "the segments of a backlog two seconds ago are there for the next";
    grabAndLetGo(X11ScreenGrabber::streamIdleGrabs);
    EXPECT_LE(segmentsSinceTheStart().size(), 2u) << "the segments the backlog needed are let go";
}

TEST_F(ScreenGrabberTest, RectanglesAreClippedToTheDesktopAndOneBeyondItFails)
{
    const QRect desktop = QGuiApplication::primaryScreen()->geometry();
    const QImage corner = grabbedImage(*grabber, QRect(desktop.bottomRight() - QPoint(9, 9), QSize(40, 40)));
    EXPECT_EQ(corner.size(), QSize(10, 10));

    const std::optional<ScreenGrabOutcome> beyond
        = grabAtOnce(*grabber, QRect(desktop.bottomRight() + QPoint(10, 10), QSize(20, 20)));
    ASSERT_TRUE(beyond.has_value());
    ASSERT_TRUE(std::holds_alternative<ScreenGrabError>(*beyond));
    EXPECT_EQ(std::get<ScreenGrabError>(*beyond).kind, ScreenGrabError::Kind::outsideScreen);
}

} // namespace
} // namespace orvel
