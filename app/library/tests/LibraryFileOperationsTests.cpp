/*
 * Checks the ways a file enters the library: written from data, copied, moved, or copied as an
 * image. Each returns a result holding either the new address or an error, and the tests compare
 * it with what lies in the library folder afterwards. Sources are made in a separate temporary
 * folder, so a test can also tell whether the original stayed or went. Thumbnails are made in the
 * background after a file has arrived, so their test polls the desktop's cache while events are
 * processed. The last tests check which capture model a file name leads to.
 */
#include "app/library/FreedesktopThumbnailCache.h"
#include "app/library/tests/LibraryTestSupport.h"

#include "OrvelShared/foundation/captures/GIF.h"
#include "OrvelShared/foundation/captures/OtherItem.h"
#include "OrvelShared/foundation/captures/Screencast.h"
#include "OrvelShared/foundation/captures/Screenshot.h"

#include <QBuffer>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QImageReader>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace orvel {
namespace {

using testing::LibraryServices;
using testing::fileIn;
using testing::readFile;
using testing::writeFile;

// Files that come from outside the library, with a modification date far in the past.
class LibraryFileOperationsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_outside.isValid());
        m_library = LibraryServices::libraryFolder();
    }

    QUrl outsideFile(const QString& name, const QByteArray& content)
    {
        const QString path = m_outside.filePath(name);
        writeFile(path, content);
        QFile file(path);
        // setFileTime() needs an open file, and ReadWrite opens it without cutting off the content
        // just written, as WriteOnly alone would.
        file.open(QIODevice::ReadWrite);
        file.setFileTime(QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6)), QFileDevice::FileModificationTime);
        return QUrl::fromLocalFile(path);
    }

    static bool arrivedJustNow(const QString& path, const QDateTime& before)
    {
        // One second of slack allows for file times coarser than the clock: with before at
        // 12:00:05.4, a file stamped 12:00:05.0 still passes, as the limit is 12:00:04.4. A date
        // kept from the source, in 2001, fails.
        return QFileInfo(path).lastModified() >= before.addSecs(-1);
    }

    LibraryServices m_services;
    // Initialised from m_services, so it has to be declared after it.
    std::shared_ptr<ScreenCaptureStoreService> m_store = m_services.store();
    QTemporaryDir m_outside;
    QString m_library;
};

TEST_F(LibraryFileOperationsTest, CopiesAndMovesArriveUnderFreeNamesWithTheTimeOfArrival)
{
    // Takes the name first, so the copy has to move on to shot_(1).png, while movie.mp4 is free
    // and stays as it is.
    writeFile(fileIn(m_library, QStringLiteral("shot.png")), "already here");
    const QDateTime before = QDateTime::currentDateTime();

    const auto copied = m_store->copyIntoLibrary(outsideFile(QStringLiteral("shot.png"), "copied"));
    ASSERT_TRUE(copied) << qPrintable(copied.error().description);
    const auto moved = m_store->moveIntoLibrary(outsideFile(QStringLiteral("movie.mp4"), "moved"));
    ASSERT_TRUE(moved) << qPrintable(moved.error().description);

    EXPECT_EQ(copied.value(), QUrl::fromLocalFile(fileIn(m_library, QStringLiteral("shot_(1).png"))));
    EXPECT_EQ(readFile(fileIn(m_library, QStringLiteral("shot.png"))), "already here");
    EXPECT_EQ(readFile(copied.value().toLocalFile()), "copied");
    EXPECT_TRUE(QFileInfo::exists(m_outside.filePath(QStringLiteral("shot.png"))));
    EXPECT_EQ(moved.value(), QUrl::fromLocalFile(fileIn(m_library, QStringLiteral("movie.mp4"))));
    EXPECT_FALSE(QFileInfo::exists(m_outside.filePath(QStringLiteral("movie.mp4"))));
    for (const QUrl& arrived : {copied.value(), moved.value()})
        EXPECT_TRUE(arrivedJustNow(arrived.toLocalFile(), before)) << qPrintable(arrived.toLocalFile());
    // The full list shows that nothing besides the three files is left in the folder.
    EXPECT_EQ(testing::allEntryNames(m_library),
              QStringList({QStringLiteral("movie.mp4"), QStringLiteral("shot.png"), QStringLiteral("shot_(1).png")}));
}

TEST_F(LibraryFileOperationsTest, PicturesAndMoviesPlacedInTheLibraryGetTheirThumbnailInTheDesktopsCache)
{
    QByteArray png;
    // The buffer encodes the picture into png, so the same bytes can serve as data to write and as
    // the content of a file to copy.
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(testing::filledImage(QSize(800, 600), Qt::blue).save(&buffer, "PNG"));
    const QString movie = m_outside.filePath(QStringLiteral("Recording.mp4"));
    // "lime" is pure green (0, 255, 0), the same as Qt::green below, whereas the colour name
    // "green" would be darker. The second frame is red, so a green thumbnail comes from the first.
    testing::makeColoursMovie(movie, {QStringLiteral("lime"), QStringLiteral("red")});
    const QString bitmap = m_outside.filePath(QStringLiteral("drawing.bmp"));
    ASSERT_TRUE(testing::filledImage(QSize(400, 300), Qt::red).save(bitmap));

    // All four files are placed before the first wait, so their thumbnails can be made while the
    // loop below checks them in turn.
    const std::pair<ScreenCaptureStoreService::FileResult, QColor> placed[] = {
        {m_store->writeIntoLibrary(png, QStringLiteral("Pasted.png")), Qt::blue},
        {m_store->copyIntoLibrary(outsideFile(QStringLiteral("Copied.png"), png)), Qt::blue},
        {m_store->moveIntoLibrary(QUrl::fromLocalFile(movie)), Qt::green},
        {ScreenCaptureStoreService::FileResult::success(m_store->copyImageIntoLibrary(QUrl::fromLocalFile(bitmap)).value()),
         Qt::red},
    };
    // One bound for the four, which the queue makes one after the other.
    const QDeadlineTimer backgroundWork(testing::backgroundWorkLimit);
    // Each file gets what is left of the common bound: if the first used 3 of 10 seconds, the
    // second has 7.
    for (const auto& [file, colour] : placed) {
        ASSERT_TRUE(file);
        const QString path = file.value().toLocalFile();
        SCOPED_TRACE(qPrintable(path));
        std::optional<QImage> cached;
        EXPECT_TRUE(testing::processEventsUntil([&] {
            // The assignment inside the condition keeps the thumbnail that ended the wait for the
            // colour check below.
            return (cached = FreedesktopThumbnailCache::load(path, FreedesktopThumbnailCache::Flavor::large)).has_value();
        }, std::chrono::milliseconds(backgroundWork.remainingTime())));
        // A failed EXPECT does not end the test, so an empty optional must not be dereferenced
        // here.
        if (cached)
            EXPECT_TRUE(testing::isNear(cached->pixelColor(cached->width() / 2, cached->height() / 2), colour,
                                        testing::videoCodingTolerance));
    }
}

TEST_F(LibraryFileOperationsTest, DataWrittenTwiceUnderOneNameKeepsBothFiles)
{
    const auto first = m_store->writeIntoLibrary("first", QStringLiteral("report"));
    // Without an extension the number goes at the end of the name: "report" becomes "report_(1)".
    const auto second = m_store->writeIntoLibrary("second", QStringLiteral("report"));

    ASSERT_TRUE(first && second);
    EXPECT_EQ(readFile(fileIn(m_library, QStringLiteral("report"))), "first");
    EXPECT_EQ(readFile(fileIn(m_library, QStringLiteral("report_(1)"))), "second");
    // Nothing is left behind under a staging name.
    EXPECT_EQ(testing::allEntryNames(m_library), QStringList({QStringLiteral("report"), QStringLiteral("report_(1)")}));
}

// The mode bits a path has, apart from the file type.
mode_t permissionBits(const QString& path)
{
    struct stat status;
    // The mask 07777 cuts off the file type: a regular file with mode 0100644 gives 0644. If stat
    // fails the result is 0, which matches none of the modes expected below.
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 07777 : 0;
}

TEST_F(LibraryFileOperationsTest, WrittenAndCopiedFilesFollowTheUmaskLikeThoseOfOtherPrograms)
{
    // New files start from 0666 less the mask: 022 gives 0644, 077 gives 0600 and 002 gives 0664.
    // A file that kept the 0600 of a private temporary file would fail for the first and last
    // mask.
    for (const mode_t mask : {mode_t(022), mode_t(077), mode_t(002)}) {
        SCOPED_TRACE(mask);
        // The umask belongs to the whole process, so it is put back before the assertions, which
        // can leave the test early.
        const mode_t previous = ::umask(mask);
        const auto written = m_store->writeIntoLibrary("pixels", QStringLiteral("written.png"));
        // The mask is written in octal, so 022 gives "copied-22.png" and each round has a source
        // of its own.
        const QUrl outside = outsideFile(QStringLiteral("copied-%1.png").arg(mask, 0, 8), "pixels");
        const auto copied = m_store->copyIntoLibrary(outside);
        ::umask(previous);

        ASSERT_TRUE(written && copied);
        // The address comes from the result, because from the second round on "written.png" is
        // taken and the file gets another name.
        EXPECT_EQ(permissionBits(written.value().toLocalFile()), 0666 & ~mask);
        EXPECT_EQ(permissionBits(copied.value().toLocalFile()), 0666 & ~mask);
    }
}

TEST_F(LibraryFileOperationsTest, AFailedCopySaysWhyOnTheOutputAndAFailedMoveQuietly)
{
    const QUrl missing = QUrl::fromLocalFile(m_outside.filePath(QStringLiteral("gone.png")));

    ::testing::internal::CaptureStdout();
    const auto copied = m_store->copyIntoLibrary(missing);
    const auto moved = m_store->moveIntoLibrary(missing);
    // Ends the capture before the first assertion, so an early return cannot leave the output
    // redirected.
    const std::string output = ::testing::internal::GetCapturedStdout();

    ASSERT_FALSE(copied);
    ASSERT_FALSE(moved);
    EXPECT_TRUE(copied.error().description.contains(QStringLiteral("gone.png")));
    // Both calls ran while the output was captured, so finding just the copy's line shows that the
    // move printed nothing.
    EXPECT_EQ(output, "Error = " + copied.error().description.toStdString() + "\n");
    EXPECT_TRUE(testing::entryNames(m_library).isEmpty());
}

TEST_F(LibraryFileOperationsTest, FolderSourcesAreRefusedWithoutTouchingTheLibrary)
{
    // The subfolder makes sure that the refused folder is not an empty one.
    QDir(m_outside.path()).mkpath(QStringLiteral("folder/inside"));

    EXPECT_FALSE(m_store->copyIntoLibrary(QUrl::fromLocalFile(m_outside.filePath(QStringLiteral("folder")))));
    EXPECT_TRUE(testing::entryNames(m_library).isEmpty());
}

TEST_F(LibraryFileOperationsTest, EditedImagesArriveAsScreenShotsWhoseContentMatchesTheirExtension)
{
    const QImage picture = testing::filledImage(QSize(20, 10), QColor(200, 30, 30));
    const QString jpegPath = m_outside.filePath(QStringLiteral("edited.jpg"));
    ASSERT_TRUE(picture.save(jpegPath, "JPEG"));
    const QString upperJpegPath = m_outside.filePath(QStringLiteral("edited.JPEG"));
    // Same bytes under another extension, so the different outcomes below come from the name and
    // not from the content.
    ASSERT_TRUE(QFile::copy(jpegPath, upperJpegPath));

    const ScreenCaptureStoreService::FileResult copiedJpg = m_store->copyImageIntoLibrary(QUrl::fromLocalFile(jpegPath));
    const ScreenCaptureStoreService::FileResult copiedAgain = m_store->copyImageIntoLibrary(QUrl::fromLocalFile(jpegPath));
    const ScreenCaptureStoreService::FileResult copiedJPEG
        = m_store->copyImageIntoLibrary(QUrl::fromLocalFile(upperJpegPath));

    ASSERT_TRUE(copiedJpg && copiedAgain && copiedJPEG);
    const QUrl fromJpg = copiedJpg.value();
    const QUrl again = copiedAgain.value();
    const QUrl fromJPEG = copiedJPEG.value();
    const QString pngName = QFileInfo(fromJpg.toLocalFile()).fileName();
    EXPECT_TRUE(pngName.startsWith(QStringLiteral("Screen Shot ")) && pngName.endsWith(QStringLiteral(".png"))) << qPrintable(pngName);
    // The format is detected from the content, so a JPEG that had merely been renamed to .png
    // would be caught.
    EXPECT_EQ(QImageReader::imageFormat(fromJpg.toLocalFile()), "png");
    EXPECT_EQ(QImage(fromJpg.toLocalFile()).size(), picture.size());
    // Two copies within one second keep both.
    EXPECT_NE(again, fromJpg);
    EXPECT_TRUE(QFileInfo::exists(again.toLocalFile()));
    // Unlike .jpg, which is converted to PNG, .JPEG stays JPEG and only its extension is put in
    // lower case.
    EXPECT_TRUE(fromJPEG.toLocalFile().endsWith(QStringLiteral(".jpeg")));
    // Equal bytes show that the picture was copied and not encoded again, which could lose
    // quality.
    EXPECT_EQ(readFile(fromJPEG.toLocalFile()), readFile(upperJpegPath));
}

TEST_F(LibraryFileOperationsTest, AFileThatIsNoImageIsNotCopiedAsOne)
{
    // The extension promises a picture, so the refusal has to come from looking at the content.
    const QUrl text = outsideFile(QStringLiteral("notes.png"), "just text");

    const ScreenCaptureStoreService::FileResult copied = m_store->copyImageIntoLibrary(text);
    ASSERT_TRUE(copied.isFailure());
    EXPECT_TRUE(copied.error().localizedDescription().contains(QStringLiteral("isn't an image")))
        << qPrintable(copied.error().localizedDescription());
    EXPECT_TRUE(testing::entryNames(m_library).isEmpty());
}

struct CaptureCase {
    const char* name;
    const char* model;
};

class CaptureModelTest : public ::testing::TestWithParam<CaptureCase> {
protected:
    // Names the model by trying the casts in turn, so that a failed comparison prints the class in
    // words. A capture that fits none of the four gives "unknown", which matches no case.
    static const char* modelOf(const ScreenCapture& capture)
    {
        if (dynamic_cast<const Screenshot*>(&capture))
            return "Screenshot";
        if (dynamic_cast<const Screencast*>(&capture))
            return "Screencast";
        if (dynamic_cast<const GIF*>(&capture))
            return "GIF";
        if (dynamic_cast<const OtherItem*>(&capture))
            return "OtherItem";
        return "unknown";
    }

    LibraryServices m_services;
};

TEST_P(CaptureModelTest, TheExactExtensionChoosesTheModel)
{
    const QUrl url = QUrl::fromLocalFile(QStringLiteral("/library/") + QString::fromUtf8(GetParam().name));
    // The test creates no file at this address, so the model is chosen by the name alone.
    const std::shared_ptr<ScreenCapture> capture = m_services.store()->screenCapture(url);
    EXPECT_STREQ(modelOf(*capture), GetParam().model);
    EXPECT_EQ(capture->fileURL(), url);
}

// The extension is compared with its case: "SHOT.PNG" and "anim.Gif" are other items. This is
// stricter than AppScreenCaptureHelper::captureType(), which ignores case and also counts jpg and
// jpeg as screenshots.
INSTANTIATE_TEST_SUITE_P(Extensions, CaptureModelTest,
                         ::testing::Values(CaptureCase{"shot.png", "Screenshot"}, CaptureCase{"photo.jpeg", "OtherItem"},
                                           CaptureCase{"photo.jpg", "OtherItem"}, CaptureCase{"movie.mp4", "Screencast"},
                                           CaptureCase{"anim.gif", "GIF"}, CaptureCase{"SHOT.PNG", "OtherItem"},
                                           CaptureCase{"MOVIE.MP4", "OtherItem"}, CaptureCase{"anim.Gif", "OtherItem"},
                                           CaptureCase{"notes.txt", "OtherItem"}, CaptureCase{"README", "OtherItem"}));

} // namespace
} // namespace orvel
