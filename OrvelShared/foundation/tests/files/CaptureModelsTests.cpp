/*
 * Checks the capture models made from file URLs: which model an extension picks, what is read from
 * the file behind it, and how a path is shown relative to the library. The classification and path
 * cases rest on the URL alone, so their files need not exist, while the fixtures work with files
 * under homePath(). Several tests change or remove the file behind a capture that already exists
 * and ask it again, which shows that its answers follow the disk.
 */
#include "OrvelShared/foundation/captures/HashGenerator.h"
#include "OrvelShared/foundation/captures/ScreenCaptureHelper.h"
#include "OrvelShared/foundation/captures/Screencast.h"
#include "OrvelShared/foundation/extensions/UrlExtensions.h"
#include "Platform/testing/FileTestSupport.h"

#include <QFile>
#include <QLocale>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace orvel {
namespace {

using testing::homePath;
using testing::writeFile;

struct ClassificationCase {
    const char* path;
    const char* typeName;
};

class CaptureClassification : public ::testing::TestWithParam<ClassificationCase> {};

TEST_P(CaptureClassification, ChoosesTheModelByTheLowerCasedExtension)
{
    const QUrl url = QUrl::fromLocalFile(QString::fromUtf8(GetParam().path));
    const std::shared_ptr<ScreenCapture> capture = ScreenCaptureHelper::makeScreenCapture(url);

    EXPECT_EQ(capture->typeName(), QString::fromUtf8(GetParam().typeName));
    EXPECT_EQ(capture->fileURL(), url);
}

// Only the last suffix of the file name decides, in either case. So shot.png.zip is no screenshot,
// the .mp4 of a folder doesn't count for the file inside, and .png alone is a hidden name without
// a suffix.
INSTANTIATE_TEST_SUITE_P(Extensions, CaptureClassification, ::testing::Values(
    ClassificationCase{"/c/shot.png", "Screenshot"},
    ClassificationCase{"/c/Shot.PNG", "Screenshot"},
    ClassificationCase{"/c/photo.jpeg", "Screenshot"},
    ClassificationCase{"/c/photo.JpG", "Screenshot"},
    ClassificationCase{"/c/clip.mp4", "Screencast"},
    ClassificationCase{"/c/Clip.MOV", "Screencast"},
    ClassificationCase{"/c/anim.GIF", "Gif"},
    ClassificationCase{"/c/notes.txt", "Other Item"},
    ClassificationCase{"/c/README", "Other Item"},
    ClassificationCase{"/c/shot.png.zip", "Other Item"},
    ClassificationCase{"/c/movie.mp4/inside", "Other Item"},
    ClassificationCase{"/c/.png", "Other Item"}),
    [](const ::testing::TestParamInfo<ClassificationCase>& testCase) {
        // Cuts off the leading "/c/" and replaces what gtest doesn't allow in a test name, so
        // "/c/shot.png.zip" becomes shot_png_zip. Names must be unique within the suite: shot_png
        // and Shot_PNG differ only by case.
        QString name = QString::fromUtf8(testCase.param.path).mid(3);
        name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")), QStringLiteral("_"));
        return name.toStdString();
    });

TEST(CaptureModels, AScreencastStartsWithoutThumbnail)
{
    const auto capture = ScreenCaptureHelper::makeScreenCapture(QUrl::fromLocalFile(QStringLiteral("/c/x.MOV")));
    // The cast checks the real class and not just its type name; the assertion after it stops the
    // test before a null pointer is used.
    const auto* screencast = dynamic_cast<const Screencast*>(capture.get());

    ASSERT_NE(screencast, nullptr);
    EXPECT_FALSE(screencast->thumbnailFileURL().has_value());
    EXPECT_FALSE(screencast->thumbnailFileSize().has_value());
}

TEST(CaptureModels, FileExtensionIsTheSuffixOfTheFileNameOnly)
{
    // Unlike the classification, the extension keeps its case. A dot in a folder's name or at the
    // start of the file name begins no extension.
    const struct {
        const char* path;
        const char* extension;
    } cases[] = {
        {"/c/Shot.PNG", "PNG"},
        {"/c/archive.tar.gz", "gz"},
        {"/c/README", ""},
        {"/a/b.c/file", ""},
        {"/Users/a/My.Folder/notes", ""},
        {"/c/.hidden", ""},
    };
    for (const auto& testCase : cases) {
        const auto capture = ScreenCaptureHelper::makeScreenCapture(QUrl::fromLocalFile(QString::fromUtf8(testCase.path)));
        EXPECT_EQ(capture->fileExtension(), QString::fromUtf8(testCase.extension)) << testCase.path;
    }
}

class CaptureFileFacts : public ::testing::Test {
protected:
    // gtest builds a new fixture for each test and calls SetUp once the members below are
    // initialised, so each test starts from the same file.
    void SetUp() override { writeFile(m_path, m_contents); }

    const QString m_path = homePath() + QStringLiteral("/captures/Screen Shot.png");
    const QByteArray m_contents = QByteArray("not really a picture, but bytes all the same");
};

TEST_F(CaptureFileFacts, AreReadFromTheFile)
{
    // A whole second, so that the comparison doesn't depend on how finely the file system keeps
    // times.
    const QDateTime modified(QDate(2023, 11, 20), QTime(8, 30, 15));
    testing::setModificationTime(m_path, modified);
    const auto capture = ScreenCaptureHelper::makeScreenCapture(QUrl::fromLocalFile(m_path));

    EXPECT_EQ(capture->date(), modified);
    EXPECT_EQ(capture->fileSize(), m_contents.size());
    EXPECT_EQ(capture->hashValue(), HashGenerator::md5(m_contents));
    EXPECT_FALSE(capture->formattedDate().isEmpty());
}

TEST_F(CaptureFileFacts, FollowTheFileWhenItChangesOrDisappears)
{
    const auto capture = ScreenCaptureHelper::makeScreenCapture(QUrl::fromLocalFile(m_path));
    ASSERT_EQ(capture->fileSize(), m_contents.size());

    writeFile(m_path, QByteArray("shorter"));
    // The capture was made before the file was rewritten, so 7, the length of "shorter", can't be
    // a size remembered from then.
    EXPECT_EQ(capture->fileSize(), 7);
    EXPECT_EQ(capture->hashValue(), HashGenerator::md5(QByteArray("shorter")));

    ASSERT_TRUE(QFile::remove(m_path));
    // What comes from the file is now absent, and the date text is empty. The extension and the
    // type name still answer, because they come from the URL.
    EXPECT_FALSE(capture->date().has_value());
    EXPECT_FALSE(capture->hashValue().has_value());
    EXPECT_FALSE(capture->fileSize().has_value());
    EXPECT_TRUE(capture->formattedDate().isEmpty());
    EXPECT_EQ(capture->fileExtension(), QStringLiteral("png"));
    EXPECT_EQ(capture->typeName(), QStringLiteral("Screenshot"));
}

TEST_F(CaptureFileFacts, FormattedDateNamesRecentDaysInWords)
{
    const auto capture = ScreenCaptureHelper::makeScreenCapture(QUrl::fromLocalFile(m_path));
    const QDateTime now = QDateTime::currentDateTime();
    // Formatted with the default locale, so the expected text fits whatever locale the test runs
    // in.
    const QString time = QLocale().toString(now.time(), QLocale::ShortFormat);

    testing::setModificationTime(m_path, now);
    EXPECT_EQ(capture->formattedDate(), QStringLiteral("Today, ") + time);

    // Going back one day keeps the time of day, so the same time text is expected after both
    // words.
    testing::setModificationTime(m_path, now.addDays(-1));
    EXPECT_EQ(capture->formattedDate(), QStringLiteral("Yesterday, ") + time);
}

TEST_F(CaptureFileFacts, FormattedDateOfOlderDaysIsAMediumDateInTheCurrentLocale)
{
    const auto capture = ScreenCaptureHelper::makeScreenCapture(QUrl::fromLocalFile(m_path));
    testing::setModificationTime(m_path, QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)));
    // The time is looked for as a part only: 14:07 reads 2:07 in en_US, and the day-half mark and
    // the space before it stay out of the check. The escaped letter in the German month must be
    // compiled as UTF-8, because fromUtf8 reads it.
    const struct {
        const char* locale;
        const char* date;
        const char* time;
    } cases[] = {
        {"en_US", "Mar 5, 2024", "2:07"},
        {"de_DE", "5. M\u00e4rz 2024", "14:07"},
    };
    for (const auto& testCase : cases) {
        // Changes what a QLocale() built from now on uses, so it has to come before the text is
        // asked for.
        QLocale::setDefault(QLocale(QString::fromUtf8(testCase.locale)));
        const QString text = capture->formattedDate();
        EXPECT_TRUE(text.startsWith(QString::fromUtf8(testCase.date) + QStringLiteral(", "))) << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromUtf8(testCase.time))) << text.toStdString();
    }
}

class ScreencastFiles : public ::testing::Test {
protected:
    const QString m_folder = homePath() + QStringLiteral("/movies");
};

TEST_F(ScreencastFiles, DurationIsTruncatedToWholeSeconds)
{
    const QString path = m_folder + QStringLiteral("/clip.mp4");
    // A length of 2.9 seconds tells truncation from rounding, which would give 3.
    testing::makeTestPatternMovie(path, 2.9);

    EXPECT_EQ(Screencast(QUrl::fromLocalFile(path)).durationSeconds(), 2);
}

TEST_F(ScreencastFiles, DurationOfAFileThatIsNoMovieIsZero)
{
    const QString notAMovie = m_folder + QStringLiteral("/clip.mp4");
    // The name promises a movie but the bytes hold none. A missing file gives the same 0, so a
    // duration of 0 doesn't say which of the two it was.
    writeFile(notAMovie, QByteArray(4096, 'x'));

    EXPECT_EQ(Screencast(QUrl::fromLocalFile(notAMovie)).durationSeconds(), 0);
    EXPECT_EQ(Screencast(QUrl::fromLocalFile(m_folder + QStringLiteral("/missing.mp4"))).durationSeconds(), 0);
}

TEST_F(ScreencastFiles, ThumbnailSizeIsReadFromTheThumbnailFile)
{
    const QString thumbnail = m_folder + QStringLiteral("/clip.png");
    writeFile(thumbnail, QByteArray(321, 'p'));
    // The movie itself is never written, so the 321 bytes can only come from the thumbnail, while
    // the movie's own size stays absent.
    Screencast screencast(QUrl::fromLocalFile(m_folder + QStringLiteral("/never-written.mp4")));

    screencast.setThumbnailFileURL(QUrl::fromLocalFile(thumbnail));
    EXPECT_EQ(screencast.thumbnailFileSize(), 321);
    EXPECT_FALSE(screencast.fileSize().has_value());

    // Pointing to a missing thumbnail must clear the size, not leave the 321 read before.
    screencast.setThumbnailFileURL(QUrl::fromLocalFile(m_folder + QStringLiteral("/gone.png")));
    EXPECT_FALSE(screencast.thumbnailFileSize().has_value());
}

TEST(RelativeScreenCapturePath, IsThePathInsideTheLibraryOrTheWholePath)
{
    const QUrl library = QUrl::fromLocalFile(QStringLiteral("/home/a/Pictures/Orvel"));
    // The library must match as a whole folder: OrvelOld merely begins with the same letters and
    // keeps its full path. A ".." is resolved first, so Orvel/../Other counts as outside and comes
    // back in its shortened form.
    const struct {
        const char* path;
        const char* expected;
    } cases[] = {
        {"/home/a/Pictures/Orvel/x.png", "x.png"},
        {"/home/a/Pictures/Orvel/2024/March/x.png", "2024/March/x.png"},
        {"/home/a/Pictures/OrvelOld/x.png", "/home/a/Pictures/OrvelOld/x.png"},
        {"/home/a/Pictures/Orvel/../Other/x.png", "/home/a/Pictures/Other/x.png"},
        {"/Volumes/Data/Captures/a.png", "/Volumes/Data/Captures/a.png"},
        {"/Users/a/Documents/x/Documents/b.png", "/Users/a/Documents/x/Documents/b.png"},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(relativeScreenCapturePath(QUrl::fromLocalFile(QString::fromUtf8(testCase.path)), library),
                  QString::fromUtf8(testCase.expected))
            << testCase.path;
    }
}

} // namespace
} // namespace orvel
