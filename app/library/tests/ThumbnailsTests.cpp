/*
 * Checks how a thumbnail gets from a file to its asker: requests with an icon fallback, the
 * generator beneath them, the desktop's shared cache, the queue for saved captures and the memory
 * budget of decodes. The creator answers through the event loop, so tests pump it until the answer
 * has come, while the generator's direct calls are checked as soon as they return. Source files,
 * pictures in memory and cached thumbnails get different colours, so the colour at the centre
 * tells which of them was used. The capture queue outlives a single test, so tests that count on
 * room in it first let it catch up.
 */
#include "app/library/FreedesktopThumbnailCache.h"
#include "app/library/SavedCaptureThumbnails.h"
#include "app/library/ThumbnailDecodeBudget.h"
#include "app/library/ThumbnailsCreator.h"
#include "app/library/ThumbnailsCreatorNew.h"

#include "app/library/tests/LibraryTestSupport.h"

#include "OrvelShared/foundation/captures/HashGenerator.h"

#include <QCryptographicHash>
#include <QImageReader>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <future>

#include <gtest/gtest.h>

namespace orvel {
namespace {

using Thumbnail = Result<QImage, ThumbnailError>;

// The temporary folder has a name of its own for each test, so the cache, which goes by a file's
// path, holds nothing yet for the files made in it.
class ThumbnailsTest : public ::testing::Test {
protected:
    // A fatal failure here makes gtest skip the test's body, so no test goes on with paths in a
    // folder that couldn't be made.
    void SetUp() override { ASSERT_TRUE(m_folder.isValid()); }

    // Qt picks the format from the suffix in the name. A failed save is reported with EXPECT,
    // because ASSERT returns without a value and can't be used in a function that returns one.
    QString picture(const QString& name, const QSize& size, const QColor& color)
    {
        const QString path = m_folder.filePath(name);
        EXPECT_TRUE(testing::filledImage(size, color).save(path));
        return path;
    }

    // Asks for a 64 by 48 point thumbnail at scale 2 and waits for its completion.
    Thumbnail thumbnail(const QString& path)
    {
        // Empty until the callback has run, which tells "no answer yet" from an answer that is a
        // failure.
        std::optional<Thumbnail> answer;
        // The size is in points: 64 by 48 at scale 2 asks for at most 128 by 96 pixels, the
        // numbers the tests compare with.
        m_creator.thumbnailForFileWithFallback(QUrl::fromLocalFile(path), QSizeF(64, 48), 2, [&](Thumbnail result) {
            EXPECT_TRUE(MainQueue::isMainThread());
            answer = std::move(result);
        });
        EXPECT_TRUE(testing::processEventsUntil([&] { return answer.has_value(); }));
        // When the wait runs out, the caller gets a failure to look at instead of an empty
        // optional.
        return answer.value_or(Thumbnail::failure({QStringLiteral("no answer")}));
    }

    // The middle lies away from the edges, where scaling may blend colours. For 128 by 32 it reads
    // the pixel at 64, 16.
    static QColor centre(const QImage& image) { return image.pixelColor(image.width() / 2, image.height() / 2); }

    // Saves of the tests before, in the same process, may still wait with
    // their pictures on the background queue of saved captures' thumbnails,
    // and a picture kept beyond the few that may wait there is made from its
    // file instead: the queue works through them first, in its order.
    bool savedCapturesQueueCaughtUp()
    {
        const QString marker = picture(QStringLiteral("caught up.png"), QSize(320, 240), Qt::gray);
        // It is queued behind the earlier saves, so once its thumbnail is in the cache, they have
        // been worked through and their places are free.
        SavedCaptureThumbnails::keep(QUrl::fromLocalFile(marker));
        return testing::processEventsUntil(
            [&] { return FreedesktopThumbnailCache::load(marker, FreedesktopThumbnailCache::Flavor::large).has_value(); },
            testing::backgroundWorkLimit);
    }

    ThumbnailsCreator m_creator;
    QTemporaryDir m_folder;
};

TEST_F(ThumbnailsTest, ImagesGiveTheirPictureFittedIntoTheSize)
{
    // The width limits the fit: 128 / 800 is 0.16, and 200 * 0.16 gives the height of 32. The
    // proportions stay, and no bars are added to reach 96.
    const Thumbnail result = thumbnail(picture(QStringLiteral("wide.png"), QSize(800, 200), Qt::red));
    ASSERT_TRUE(result);
    EXPECT_EQ(result.value().size(), QSize(128, 32));
    EXPECT_EQ(centre(result.value()), QColor(Qt::red));

    // This one fits into 128 by 96 already, and fitting must not enlarge it.
    const Thumbnail small = thumbnail(picture(QStringLiteral("small.png"), QSize(10, 20), Qt::blue));
    ASSERT_TRUE(small);
    EXPECT_EQ(small.value().size(), QSize(10, 20));
}

TEST_F(ThumbnailsTest, MoviesAndGifsGiveTheirFirstFrame)
{
    const QString movie = m_folder.filePath(QStringLiteral("clip.mp4"));
    // The colours follow one another in time, so red at the centre would mean that a later frame
    // was taken.
    testing::makeColoursMovie(movie, {QStringLiteral("lime"), QStringLiteral("red")});
    const QString gif = m_folder.filePath(QStringLiteral("anim.gif"));
    testing::makeColoursMovie(gif, {QStringLiteral("blue"), QStringLiteral("red")});

    // Qt::green is the full green, 0, 255, 0, that the movie's colour name "lime" stands for.
    for (const auto& [path, color] : {std::pair(movie, QColor(Qt::green)), std::pair(gif, QColor(Qt::blue))}) {
        const Thumbnail result = thumbnail(path);
        ASSERT_TRUE(result) << qPrintable(path);
        // The frames are smaller than the 128 by 96 pixels asked for and keep their own size.
        EXPECT_EQ(result.value().size(), QSize(64, 48)) << qPrintable(path);
        // Coding a movie shifts its colours a little, so an exact comparison would fail on a right
        // frame.
        EXPECT_TRUE(testing::isNear(centre(result.value()), color, testing::videoCodingTolerance)) << qPrintable(centre(result.value()).name());
    }
}

TEST_F(ThumbnailsTest, FilesWithoutAPictureGetAnIconOfTheRequestedSize)
{
    const QString notes = m_folder.filePath(QStringLiteral("notes.xyz"));
    testing::writeFile(notes, "plain words");
    const QString broken = m_folder.filePath(QStringLiteral("broken.png"));
    testing::writeFile(broken, "not really a picture");

    // Three ways to have no picture: a type without one, an image's suffix on bytes that don't
    // decode, and a file that isn't there. Each must still succeed, with an icon.
    for (const QString& path : {notes, broken, m_folder.filePath(QStringLiteral("missing.png"))}) {
        const Thumbnail result = thumbnail(path);
        ASSERT_TRUE(result) << qPrintable(path);
        // An icon comes on a canvas of exactly the requested pixels, unlike a picture, which may
        // be smaller.
        EXPECT_EQ(result.value().size(), QSize(128, 96));
        // An empty transparent canvas would pass the size check too, so the middle must have
        // something drawn.
        EXPECT_NE(result.value().pixelColor(64, 48).alpha(), 0) << "an icon is drawn in the middle";
    }
}

TEST_F(ThumbnailsTest, ACancelledRequestReportsItsCancellationNotAnIcon)
{
    const QString notes = m_folder.filePath(QStringLiteral("notes.xyz"));
    testing::writeFile(notes, "plain words");
    std::optional<Thumbnail> answer;
    const ThumbnailRequest request =
        m_creator.thumbnailForFileWithFallback(QUrl::fromLocalFile(notes), QSizeF(64, 48), 2, [&](Thumbnail result) {
            EXPECT_TRUE(MainQueue::isMainThread());
            answer = std::move(result);
        });
    // The main thread hasn't gone back to its event loop since the request, so an answer posted
    // there can't have been delivered yet.
    m_creator.cancel(request);

    ASSERT_TRUE(testing::processEventsUntil([&] { return answer.has_value(); }));
    // Cancelling doesn't silence the callback: it still comes, with this failure. Left alone, the
    // same kind of file gives an icon, as the test above shows.
    EXPECT_EQ(*answer, Thumbnail::failure(ThumbnailError::imageGenerationCancelled()));
}

TEST_F(ThumbnailsTest, ThumbnailsAreSharedWithTheDesktopsCache)
{
    const QString path = picture(QStringLiteral("Screen Shot 1.png"), QSize(640, 480), Qt::red);
    // The cache's file name is the hash of this exact text, so the encoding matters to the byte:
    // the spaces become %20 and the slashes stay. Any other spelling would hash to a name that
    // other programs don't look for.
    const QString uri = QStringLiteral("file://") + QString::fromLatin1(QUrl::toPercentEncoding(path, "/"));
    // Put together by hand and not asked of FreedesktopThumbnailCache, so that a wrong location
    // there can't agree with itself.
    const QString cached = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)
        + QStringLiteral("/thumbnails/normal/") + HashGenerator::md5(uri) + QStringLiteral(".png");

    ASSERT_TRUE(thumbnail(path));
    // Written after the thumbnail is handed over.
    ASSERT_TRUE(testing::processEventsUntil([&] { return QFileInfo::exists(cached); }));

    const QImage stored(cached);
    ASSERT_FALSE(stored.isNull()) << qPrintable(cached);
    EXPECT_EQ(stored.text(QStringLiteral("Thumb::URI")), uri);
    // The time is kept in whole seconds.
    EXPECT_EQ(stored.text(QStringLiteral("Thumb::MTime")), QString::number(QFileInfo(path).lastModified().toSecsSinceEpoch()));
    // 640 by 480 fitted into the normal flavor's 128 pixels: 128 / 640 is 0.2, and 480 * 0.2 is
    // 96.
    EXPECT_EQ(stored.size(), QSize(128, 96));
    // A thumbnail shows what its file shows, so neither the group nor others may read it.
    EXPECT_EQ(QFileInfo(cached).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), QFileDevice::Permissions());

    // A thumbnail another program left for the same file and time is used as it is.
    QImage foreign = testing::filledImage(QSize(128, 96), Qt::blue);
    // Both texts are needed for the blue picture to count as current: the address names the file,
    // and the time must match the file's own.
    foreign.setText(QStringLiteral("Thumb::URI"), uri);
    foreign.setText(QStringLiteral("Thumb::MTime"), stored.text(QStringLiteral("Thumb::MTime")));
    ASSERT_TRUE(foreign.save(cached));
    // The file itself is red, so blue can only have come from the cache.
    EXPECT_EQ(centre(thumbnail(path).value()), QColor(Qt::blue));

    // Once the file changes, that thumbnail is stale and made again.
    QFile file(path);
    // Qt sets a file's time only while the file is open.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // An hour is far more than the one second the stored time can tell apart. It goes back, not
    // forward, so a thumbnail is stale when the times differ, not just when the file is newer.
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    file.close();
    EXPECT_EQ(centre(thumbnail(path).value()), QColor(Qt::red));
}

TEST_F(ThumbnailsTest, ANewThumbnailIsHandedOverBeforeTheDesktopsCacheIsWritten)
{
    const QString path = picture(QStringLiteral("Screen Shot 2.png"), QSize(640, 480), Qt::green);
    const QString cached = FreedesktopThumbnailCache::thumbnailPath(path, FreedesktopThumbnailCache::Flavor::normal);
    std::optional<bool> cachedAtDelivery;
    // Called directly, without the creator: the callback runs before the call returns, so the
    // checks below need no event loop.
    ThumbnailsCreatorNew().generateThumbnail(path, QSize(128, 96), ThumbnailRequest(),
                                             [&](const ThumbnailsCreatorNew::Thumbnail& result) {
                                                 ASSERT_TRUE(result);
                                                 EXPECT_EQ(centre(result.value()), QColor(Qt::green));
                                                 cachedAtDelivery = QFileInfo::exists(cached);
                                             });
    // An empty optional doesn't equal false, so this fails as well when the callback didn't run.
    EXPECT_EQ(cachedAtDelivery, false);
    // By the time the call returns, the cache has been written.
    EXPECT_TRUE(FreedesktopThumbnailCache::load(path, FreedesktopThumbnailCache::Flavor::normal));
}

// A saved capture's thumbnail is in the desktop's cache before the list asks:
// the list then shows it from there, for the file as it was saved.
TEST_F(ThumbnailsTest, ASavedCapturesThumbnailIsKeptInTheDesktopsCacheForTheListToShow)
{
    using Flavor = FreedesktopThumbnailCache::Flavor;
    ASSERT_TRUE(savedCapturesQueueCaughtUp());
    // The picture in memory stands apart from the file's, so that what the
    // list shows tells where its thumbnail came from.
    const QString screenshot = picture(QStringLiteral("Screen Shot saved.png"), QSize(1920, 1080), Qt::red);
    SavedCaptureThumbnails::keep(QUrl::fromLocalFile(screenshot), testing::filledImage(QSize(1920, 1080), Qt::yellow));
    const QString movie = m_folder.filePath(QStringLiteral("Recording.mp4"));
    testing::makeColoursMovie(movie, {QStringLiteral("lime"), QStringLiteral("red")});
    const QString notes = m_folder.filePath(QStringLiteral("notes.xyz"));
    testing::writeFile(notes, "plain words");
    SavedCaptureThumbnails::keep(QUrl::fromLocalFile(notes));
    SavedCaptureThumbnails::keep(QUrl::fromLocalFile(movie));

    // The screenshot's numbers: 256 / 1920 takes 1080 to 144 for the cache, then 160 / 256 is
    // 0.625 and takes 144 to 90 for the list.
    struct Case {
        QString path;
        QColor shown;
        QSize cached;
        QSize listed;
    };
    // Fitted into the flavor's 256 pixels and then into the list's cell; the small movie is never enlarged.
    for (const Case& saved : {Case{screenshot, Qt::yellow, QSize(256, 144), QSize(160, 90)},
                              Case{movie, Qt::green, QSize(64, 48), QSize(64, 48)}}) {
        SCOPED_TRACE(qPrintable(saved.path));
        std::optional<QImage> cached;
        ASSERT_TRUE(testing::processEventsUntil([&] {
            // The assignment keeps the last loaded picture, so the checks below look at the very
            // one that ended the wait.
            return (cached = FreedesktopThumbnailCache::load(saved.path, Flavor::large)).has_value();
        }, testing::backgroundWorkLimit));
        EXPECT_EQ(cached->size(), saved.cached);
        EXPECT_EQ(cached->text(QStringLiteral("Thumb::MTime")),
                  QString::number(QFileInfo(saved.path).lastModified().toSecsSinceEpoch()));

        std::optional<Thumbnail> listed;
        // 160 by 156 at scale 1 is over the normal flavor's 128 pixels, so the list looks in the
        // large one, which the queue has filled.
        m_creator.thumbnailForFileWithFallback(QUrl::fromLocalFile(saved.path), QSizeF(160, 156), 1,
                                               [&](Thumbnail result) { listed = std::move(result); });
        ASSERT_TRUE(testing::processEventsUntil([&] { return listed.has_value(); }));
        ASSERT_TRUE(*listed);
        EXPECT_EQ(listed->value().size(), saved.listed);
        EXPECT_TRUE(testing::isNear(centre(listed->value()), saved.shown, testing::videoCodingTolerance))
            << qPrintable(centre(listed->value()).name());
    }
    // The queue keeps its order: the notes came before the movie, and got nothing.
    EXPECT_FALSE(QFileInfo::exists(FreedesktopThumbnailCache::thumbnailPath(notes, Flavor::large)));
}

// A burst of screenshots outruns the background queue: the pictures beyond
// the few kept waiting in memory are made from their files, none is skipped.
TEST_F(ThumbnailsTest, EveryCaptureOfABurstOfSavesGetsItsThumbnail)
{
    using Flavor = FreedesktopThumbnailCache::Flavor;
    // Pictures left over from earlier tests could take up the places in memory, and the first of
    // the burst would then come from its red file, failing the last check.
    ASSERT_TRUE(savedCapturesQueueCaughtUp());
    QStringList paths;
    for (int index = 0; index < 6; ++index)
        paths.append(picture(QStringLiteral("Burst %1.png").arg(index), QSize(1920, 1080), Qt::red));
    const QImage inMemory = testing::filledImage(QSize(1920, 1080), Qt::yellow);
    for (const QString& path : paths)
        SavedCaptureThumbnails::keep(QUrl::fromLocalFile(path), inMemory);

    for (const QString& path : paths) {
        std::optional<QImage> cached;
        ASSERT_TRUE(testing::processEventsUntil(
            [&] { return (cached = FreedesktopThumbnailCache::load(path, Flavor::large)).has_value(); },
            testing::backgroundWorkLimit))
            << qPrintable(path);
        // Either colour is right: which saves still find a place in memory depends on how fast the
        // queue empties meanwhile.
        EXPECT_TRUE(centre(*cached) == QColor(Qt::yellow) || centre(*cached) == QColor(Qt::red)) << qPrintable(path);
    }
    EXPECT_EQ(centre(*FreedesktopThumbnailCache::load(paths.constFirst(), Flavor::large)), QColor(Qt::yellow))
        << "the first waits in memory";
}

TEST(SavedCaptureThumbnailsTest, AThumbnailCurrentForTheFileStaysAndAStaleOneIsMadeAgain)
{
    using Flavor = FreedesktopThumbnailCache::Flavor;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Screen Shot.png"));
    ASSERT_TRUE(testing::filledImage(QSize(640, 360), Qt::red).save(path));
    // Stored by hand in a colour the file doesn't have, so that a thumbnail made again shows as
    // red.
    FreedesktopThumbnailCache::store(path, Flavor::large, testing::filledImage(QSize(256, 144), Qt::blue));

    // The work is done within the call, so the cache can be read straight after it.
    ThumbnailsCreatorNew::keepInCache(path, Flavor::large);
    EXPECT_EQ(FreedesktopThumbnailCache::load(path, Flavor::large)->pixelColor(128, 72), QColor(Qt::blue));

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    file.close();
    // The file's time no longer matches the one stored with the blue thumbnail, so this call must
    // replace it.
    ThumbnailsCreatorNew::keepInCache(path, Flavor::large);
    const std::optional<QImage> remade = FreedesktopThumbnailCache::load(path, Flavor::large);
    ASSERT_TRUE(remade);
    EXPECT_EQ(remade->pixelColor(128, 72), QColor(Qt::red));
}

// Qt's bound on the memory of one picture's pixels, while it lives.
class ScopedPictureMemoryBound {
public:
    explicit ScopedPictureMemoryBound(int megabytes) { QImageReader::setAllocationLimit(megabytes); }
    // The limit holds for the whole process. Restoring it here also covers a failed ASSERT, which
    // leaves the test early and would otherwise pass the low bound on to later tests.
    ~ScopedPictureMemoryBound() { QImageReader::setAllocationLimit(m_earlier); }

private:
    // A member's initializer runs before the constructor's body, so this reads the old limit
    // before the new one is set.
    const int m_earlier = QImageReader::allocationLimit();
};

// A picture far larger than its thumbnail is decoded at the thumbnail's size:
// with Qt allowed 4 MB for one picture, the 64 MB of the whole one could not
// be decoded, yet the thumbnail shows it.
TEST_F(ThumbnailsTest, AHugePictureIsDecodedAtItsThumbnailsSizeNotWhole)
{
    QImage huge(4000, 4000, QImage::Format_RGB32);
    // Black on the left and white on the right: a 200 by 200 piece cut from a corner would have
    // one colour, while the whole picture scaled down shows both.
    for (int line = 0; line < huge.height(); ++line) {
        auto* pixels = reinterpret_cast<QRgb*>(huge.scanLine(line));
        std::fill(pixels, pixels + huge.width() / 2, qRgb(0, 0, 0));
        std::fill(pixels + huge.width() / 2, pixels + huge.width(), qRgb(255, 255, 255));
    }
    const QString path = m_folder.filePath(QStringLiteral("huge.png"));
    ASSERT_TRUE(huge.save(path));
    huge = QImage();

    const ScopedPictureMemoryBound bound(4);
    // Shows that the bound really stops a full decode. Without this, the thumbnail below would
    // prove nothing.
    ASSERT_TRUE(QImage(path).isNull()) << "the whole picture is over the bound";
    std::optional<ThumbnailsCreatorNew::Thumbnail> made;
    ThumbnailsCreatorNew().generateThumbnail(path, QSize(200, 200), ThumbnailRequest(),
                                             [&](ThumbnailsCreatorNew::Thumbnail result) { made = std::move(result); });
    ASSERT_TRUE(made && *made);
    const QImage& small = made->value();
    EXPECT_EQ(small.size(), QSize(200, 200));
    // Each thumbnail pixel stands for 20 by 20 of the picture, and the halves meet at x = 100. The
    // columns 50 and 150 lie well inside them, and the limits leave room for scaling.
    EXPECT_LT(qGray(small.pixel(50, 100)), 40);
    EXPECT_GT(qGray(small.pixel(150, 100)), 215);
}

// Whole pictures decoded for thumbnails share a budget of memory.
TEST(ThumbnailDecodeBudgetTest, DecodesShareTheBudgetAndAPictureLargerThanItDecodesAlone)
{
    ThumbnailDecodeBudget budget(100);
    // Held in optionals so that the test can end a share early with reset(), which gives its bytes
    // back.
    std::optional<ThumbnailDecodeBudget::Share> first(budget.take(40));
    std::optional<ThumbnailDecodeBudget::Share> second(budget.take(50));
    EXPECT_EQ(budget.heldBytes(), 90) << "decodes that fit run side by side";

    // Not waiting yet for what does not fit: a blocked take stays blocked.
    const auto taken = [&](qint64 bytes) {
        // take() blocks its thread until there is room, so it needs one of its own. With a
        // deferred launch it wouldn't start until get(), and the waits below would tell nothing.
        return std::async(std::launch::async, [&budget, bytes] { return budget.take(bytes); });
    };
    // 90 + 30 is over 100, so this one waits. Once the first gives back its 40, 50 + 30 makes the
    // 80 expected below.
    std::future<ThumbnailDecodeBudget::Share> third = taken(30);
    EXPECT_EQ(third.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
    first.reset();
    ASSERT_EQ(third.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    EXPECT_EQ(budget.heldBytes(), 80);

    // A picture larger than the whole budget waits until it is the only one, and holds all of it.
    std::future<ThumbnailDecodeBudget::Share> huge = taken(1000);
    EXPECT_EQ(huge.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
    // Leaves the third's 30 held, so the huge one still has to wait for that share to end as well.
    second.reset();
    { const ThumbnailDecodeBudget::Share ended = third.get(); }
    ASSERT_EQ(huge.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    // The 1000 is counted as 100, so the held bytes don't pass the budget, and giving them back
    // brings the count to zero again.
    EXPECT_EQ(budget.heldBytes(), 100);
    // Even a single byte finds no room beside the huge one.
    std::future<ThumbnailDecodeBudget::Share> small = taken(1);
    EXPECT_EQ(small.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
    { const ThumbnailDecodeBudget::Share ended = huge.get(); }
    ASSERT_EQ(small.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    EXPECT_EQ(budget.heldBytes(), 1);
}

TEST(FreedesktopThumbnailCacheTest, SizesChooseTheSmallestFlavorThatCoversThem)
{
    using Flavor = FreedesktopThumbnailCache::Flavor;
    EXPECT_EQ(FreedesktopThumbnailCache::flavor(QSize(128, 96)), Flavor::normal);
    // Both sides must fit: the height is one pixel over normal's 128, though the width is well
    // within it.
    EXPECT_EQ(FreedesktopThumbnailCache::flavor(QSize(96, 129)), Flavor::large);
    // The limit itself still fits.
    EXPECT_EQ(FreedesktopThumbnailCache::flavor(QSize(256, 256)), Flavor::large);
    // One side over 256 is enough to leave no flavor, however small the other is.
    EXPECT_EQ(FreedesktopThumbnailCache::flavor(QSize(257, 10)), std::nullopt);
}

} // namespace
} // namespace orvel
