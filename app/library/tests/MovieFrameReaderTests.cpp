/*
 * Tests reading single pictures from movies that the ffmpeg command makes on the spot. Colours
 * known beforehand tell which time was read; sizes, rotation and text posing as a movie are
 * checked against computed values or FFmpeg's own output. The fixture makes a three-colour movie
 * for each of its tests, while the tests on files without movies and on many sizes make their own.
 * Colours are compared within a tolerance, since coding a movie shifts them.
 */
#include "app/library/MovieFrameReader.h"

#include "app/library/tests/LibraryTestSupport.h"

#include "OrvelShared/foundation/extensions/MovieDecoding.h"

#include "Platform/testing/DisguisedMovies.h"
#include "Platform/testing/EventLoop.h"
#include "Platform/testing/FileTestSupport.h"
#include "Platform/testing/LoopbackHttpServer.h"
#include "Platform/testing/MovieSizes.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace orvel {
namespace {

// A movie that is red for its first second, green for the second and blue for the third.
class MovieFrameReaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        // FFmpeg's lime is pure green like Qt::green; its green is half as bright.
        testing::makeColoursMovie(m_movie, {QStringLiteral("red"), QStringLiteral("lime"), QStringLiteral("blue")});
    }

    static QColor centre(const QImage& image) { return image.pixelColor(image.width() / 2, image.height() / 2); }

    // Declared before m_movie, whose initialiser asks it for the path.
    QTemporaryDir m_folder;
    QString m_movie = m_folder.filePath(QStringLiteral("colours.mp4"));
};

TEST_F(MovieFrameReaderTest, ReadsThePictureShownAtEachTimeInAnyOrder)
{
    MovieFrameReader reader(m_movie);
    ASSERT_TRUE(reader.isValid());
    ASSERT_TRUE(reader.durationSeconds());
    EXPECT_NEAR(*reader.durationSeconds(), 3.0, 0.2);

    // The times jump back and forth, so a reader that can only go forward would fail. At ten
    // pictures a second 0.95 falls on the last red one and 1.05 on the first green one; times
    // before the start or past the end give the first or the last picture.
    const std::vector<std::pair<double, QColor>> expected{
        {2.5, Qt::blue}, {0.0, Qt::red}, {1.05, Qt::green}, {0.95, Qt::red}, {-1.0, Qt::red}, {10.0, Qt::blue},
    };
    for (const auto& [seconds, color] : expected) {
        const std::optional<QImage> frame = reader.frame(seconds);
        ASSERT_TRUE(frame) << seconds;
        EXPECT_EQ(frame->size(), QSize(64, 48));
        EXPECT_TRUE(testing::isNear(centre(*frame), color, testing::videoCodingTolerance)) << seconds << " s: " << qPrintable(centre(*frame).name());
    }
}

TEST_F(MovieFrameReaderTest, ScalesLargerPicturesDownToFitKeepingTheirProportions)
{
    MovieFrameReader reader(m_movie);
    const std::optional<QImage> frame = reader.frame(0, QSize(32, 32));
    ASSERT_TRUE(frame);
    // 64 by 48 in a box of 32 by 32 is halved to 32 by 24; the larger box below must not enlarge
    // it.
    EXPECT_EQ(frame->size(), QSize(32, 24));
    EXPECT_EQ(reader.frame(0, QSize(640, 640))->size(), QSize(64, 48));
}

TEST_F(MovieFrameReaderTest, TurnsThePictureAsTheMovieAsksLikeFFmpegDoes)
{
    // Red on the left, blue on the right; stored turned by a quarter.
    const QString upright = m_folder.filePath(QStringLiteral("halves.mp4"));
    testing::runFFmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                        QStringLiteral("color=c=red:s=64x48:r=10:d=1[a];color=c=blue:s=32x48:r=10:d=1[b];"
                                       "[a][b]overlay=x=32"),
                        QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), upright});
    const QString turned = m_folder.filePath(QStringLiteral("turned.mp4"));
    // The stream is copied, so the pixels stay stored 64 by 48 and the turn is only asked for in
    // the metadata.
    testing::runFFmpeg({QStringLiteral("-i"), upright, QStringLiteral("-metadata:s:v:0"), QStringLiteral("rotate=90"),
                        QStringLiteral("-c"), QStringLiteral("copy"), turned});
    const QString shownByFFmpeg = m_folder.filePath(QStringLiteral("shown.png"));
    // FFmpeg turns the picture itself when it decodes, so its PNG gives the expected direction.
    testing::runFFmpeg({QStringLiteral("-i"), turned, QStringLiteral("-frames:v"), QStringLiteral("1"), shownByFFmpeg});
    const QImage expected(shownByFFmpeg);

    MovieFrameReader reader(turned);
    const std::optional<QImage> frame = reader.frame(0);
    ASSERT_TRUE(frame);
    ASSERT_EQ(frame->size(), QSize(48, 64));
    ASSERT_EQ(expected.size(), frame->size());
    // After the turn the colours meet at row 32. The first two points lie deep in either half and
    // would swap colours if turned the wrong way; the other two lie along the boundary.
    for (const QPoint point : {QPoint(24, 8), QPoint(24, 56), QPoint(8, 32), QPoint(40, 32)})
        EXPECT_TRUE(testing::isNear(frame->pixelColor(point), expected.pixelColor(point), testing::videoCodingTolerance))
            << point.x() << "," << point.y() << ": " << qPrintable(frame->pixelColor(point).name()) << " vs "
            << qPrintable(expected.pixelColor(point).name());
    // The box applies to the turned picture: 48 by 64 shrinks by 24/64 to 18 by 24, where the
    // stored shape would give 24 by 18.
    EXPECT_EQ(reader.frame(0, QSize(24, 24))->size(), QSize(18, 24));
}

TEST(MovieFrameReaderFileTest, FilesThatAreNoMoviesGiveNoFrames)
{
    QTemporaryDir folder;
    const QString text = folder.filePath(QStringLiteral("notes.mp4"));
    testing::writeFile(text, "no movie here");

    for (const QString& path : {text, folder.filePath(QStringLiteral("missing.mp4"))}) {
        MovieFrameReader reader(path);
        // Asked without checking isValid() first: a file with no movie in it and a missing one
        // must both give nothing.
        EXPECT_EQ(reader.frame(0), std::nullopt) << qPrintable(path);
    }
}

// A file named like a movie that is really a list FFmpeg would follow gets no
// thumbnail, no length and no text, and nothing is fetched for it.
TEST(MovieFrameReaderFileTest, ListsNamedLikeMoviesAreNoMoviesAndLeadNowhere)
{
    testing::LoopbackHttpServer server;
    QTemporaryDir folder;
    const QString realMovie = folder.filePath(QStringLiteral("real.mp4"));
    // A movie that can really be read, so that following a list to it would give a picture and
    // fail the test.
    testing::makeColoursMovie(realMovie, {QStringLiteral("red")});

    for (const testing::DisguisedMovie& disguised : testing::disguisedMovies(server.baseURL(), realMovie)) {
        const QString movie = folder.filePath(QLatin1String(disguised.name) + QStringLiteral(".mp4"));
        testing::writeFile(movie, disguised.contents);
        EXPECT_FALSE(MovieDecoding::readInfo(movie).has_value()) << disguised.name;
        MovieFrameReader reader(movie);
        EXPECT_FALSE(reader.isValid()) << disguised.name;
        EXPECT_EQ(reader.frame(0), std::nullopt) << disguised.name;
    }
    // Gives a request that starts late the time to reach the server before none is expected.
    testing::processEventsFor(std::chrono::milliseconds(200));
    EXPECT_EQ(server.startedRequestCount(), 0);
}

// The thumbnails, the text recognition and the video editor read movies of any
// size from the library, as other programs wrote them.
class MovieFrameReaderSizeTest : public ::testing::TestWithParam<testing::MovieSize> {};

TEST_P(MovieFrameReaderSizeTest, ReadsEveryPictureWholeAtItsSizeAndFittedToABox)
{
    QTemporaryDir folder;
    const QString movie = folder.filePath(QStringLiteral("red.mp4"));
    const QSize size = GetParam().size;
    testing::makeColourMovie(movie, GetParam(), Qt::red);

    const std::optional<MovieInfo> info = MovieDecoding::readInfo(movie);
    ASSERT_TRUE(info);
    ASSERT_TRUE(info->duration);
    EXPECT_NEAR(info->duration->seconds(), 1.0, 0.2);

    MovieFrameReader reader(movie);
    ASSERT_TRUE(reader.isValid());
    // No box, the popover's thumbnails, the smallest box, and sides that fit
    // no block of pixels.
    for (const QSize box : {QSize(), QSize(512, 320), QSize(1, 1), QSize(113, 85)}) {
        for (const double seconds : {0.0, 0.75}) {
            const std::optional<QImage> frame = reader.frame(seconds, box);
            ASSERT_TRUE(frame) << box.width() << "x" << box.height() << " at " << seconds;
            // An empty box means full size, and a picture that fits isn't enlarged. A side is kept
            // from falling to zero: 1000 by 10 in a box of 1 by 1 scales to 1 by 0, which
            // expandedTo raises to 1 by 1.
            const QSize expected = box.isEmpty() || (size.width() <= box.width() && size.height() <= box.height())
                ? size
                : size.scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
            ASSERT_EQ(frame->size(), expected) << box.width() << "x" << box.height();
            // The bottom right corner shows whether the last row and column were filled, which a
            // middle pixel wouldn't.
            const QPoint lastPixel(expected.width() - 1, expected.height() - 1);
            EXPECT_TRUE(testing::isNear(frame->pixelColor(lastPixel), Qt::red, testing::videoCodingTolerance))
                << box.width() << "x" << box.height() << ": " << qPrintable(frame->pixelColor(lastPixel).name());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, MovieFrameReaderSizeTest, ::testing::ValuesIn(testing::kMovieSizes),
                         testing::movieSizeName<::testing::TestParamInfo<testing::MovieSize>>);

} // namespace
} // namespace orvel
