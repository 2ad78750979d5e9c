/*
 * Pins down what a screen capture helper makes of times, file names, capture objects, screen
 * points and movies. The naming tests give the helper a clock that stands still, so the expected
 * names can be written out in full. The preview tests share a fixture that turns an asynchronous
 * request into a plain return value: it starts the request, runs the event loop until the
 * completion has stored its answer under a mutex, and hands that answer to the test.
 */
#include "app/library/AppScreenCaptureHelper.h"

#include "app/library/tests/LibraryTestSupport.h"

#include "OrvelShared/foundation/captures/GIF.h"
#include "OrvelShared/foundation/captures/OtherItem.h"
#include "OrvelShared/foundation/captures/Screencast.h"
#include "OrvelShared/foundation/captures/Screenshot.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <mutex>

namespace orvel {
namespace {

AppScreenCaptureHelper helperAt(const QDateTime& moment)
{
    // The lambda keeps its own copy of the moment, because the parameter may be bound to a
    // temporary that is gone when the helper is used.
    return AppScreenCaptureHelper([moment] { return moment; });
}

struct NameCase {
    QTime time;
    const char* title;
    const char* ext;
    const char* name;
};

class CaptureFileNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(CaptureFileNameTest, NamesTheCaptureByTitleMomentAndExtension)
{
    const AppScreenCaptureHelper helper = helperAt(QDateTime(QDate(2024, 3, 5), GetParam().time));
    EXPECT_EQ(helper.fileName(QString::fromUtf8(GetParam().title), QString::fromUtf8(GetParam().ext)),
              QString::fromUtf8(GetParam().name));
}

// The hour is on the twelve-hour clock without a leading zero, while minutes and seconds keep two
// digits: 16:07:09 gives 4.07.09 PM. Hour 0 becomes 12 AM and hour 12 becomes 12 PM. The extension
// keeps its case.
INSTANTIATE_TEST_SUITE_P(
    Moments, CaptureFileNameTest,
    ::testing::Values(NameCase{QTime(16, 7, 9), "Screen Shot", "png", "Screen Shot 2024-03-05 at 4.07.09 PM.png"},
                      NameCase{QTime(0, 5, 3), "Screen Shot", "jpeg", "Screen Shot 2024-03-05 at 12.05.03 AM.jpeg"},
                      NameCase{QTime(11, 59, 59), "Screen Cast", "mp4", "Screen Cast 2024-03-05 at 11.59.59 AM.mp4"},
                      NameCase{QTime(12, 0, 0), "Screen Shot", "PNG", "Screen Shot 2024-03-05 at 12.00.00 PM.PNG"}));

TEST(CaptureHelperTest, NamesWithinOneSecondAreEqual)
{
    const QDateTime second(QDate(2024, 3, 5), QTime(16, 7, 9, 100));
    const AppScreenCaptureHelper early = helperAt(second);
    // 100 ms plus 850 ms is 950 ms, still inside the same second, so nothing finer than seconds
    // may enter the name.
    const AppScreenCaptureHelper late = helperAt(second.addMSecs(850));
    EXPECT_EQ(early.fileName(QStringLiteral("Screen Shot"), QStringLiteral("png")),
              late.fileName(QStringLiteral("Screen Shot"), QStringLiteral("png")));
}

TEST(CaptureHelperTest, KindsFollowTheExtensionInAnyCase)
{
    const AppScreenCaptureHelper helper;
    // Both spellings of the JPEG extension count as screenshots. In ".png" the one dot starts the
    // name, so it has no kind, like a name without a dot.
    const std::vector<std::pair<const char*, std::optional<CaptureModeType>>> cases{
        {"photo.jpeg", CaptureModeType::screenshot}, {"SHOT.PNG", CaptureModeType::screenshot},
        {"a.JpG", CaptureModeType::screenshot},     {"clip.mp4", CaptureModeType::screencast},
        {"anim.GIF", CaptureModeType::gif},          {"movie.MOV", std::nullopt},
        {"README", std::nullopt},                    {".png", std::nullopt},
    };
    for (const auto& [name, kind] : cases)
        EXPECT_EQ(helper.captureType(QUrl::fromLocalFile(QStringLiteral("/c/") + QString::fromUtf8(name))), kind) << name;
}

TEST(CaptureHelperTest, TitlesNameTheKindOfCapture)
{
    const AppScreenCaptureHelper helper;
    // All four captures share one address without an extension, so the title can come from the
    // class of the capture alone.
    const QUrl url = QUrl::fromLocalFile(QStringLiteral("/c/file"));
    EXPECT_EQ(helper.localizedTitle(Screenshot(url)), QStringLiteral("screenshot"));
    EXPECT_EQ(helper.localizedTitle(Screencast(url)), QStringLiteral("screencast"));
    EXPECT_EQ(helper.localizedTitle(GIF(url)), QStringLiteral("GIF"));
    EXPECT_EQ(helper.localizedTitle(OtherItem(url)), QStringLiteral("file"));
}

TEST(CaptureHelperTest, FindsTheScreensOfTheDesktop)
{
    const AppScreenCaptureHelper helper;
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QRect area = screen->geometry();

    EXPECT_EQ(helper.screen(area.center()), screen);
    // QRect::bottomRight() is the last point inside the rectangle: for 800x600 at the origin it is
    // (799, 599), which still belongs to the screen, while (800, 600) lies outside.
    EXPECT_EQ(helper.screen(area.bottomRight()), screen);
    EXPECT_EQ(helper.screen(area.bottomRight() + QPoint(1, 1)), nullptr);
    EXPECT_EQ(helper.screen(QPoint(-5, -5)), nullptr);
    // The helper's primary screen is the one that starts at the origin of the desktop, so none is
    // expected if Qt's primary screen starts elsewhere.
    EXPECT_EQ(helper.primaryScreen(), area.topLeft() == QPoint(0, 0) ? screen : nullptr);
}

// Waits for the preview's completion, which comes on a background thread.
class PreviewTest : public ::testing::Test {
protected:
    std::optional<QImage> preview(const QString& movie, const QString& previewFile)
    {
        // Shared with the completion: one that comes after the test stopped
        // waiting must still find it, or it locks a mutex that is gone and
        // the program's end waits for it for ever.
        struct Answer {
            std::mutex mutex;
            // The outer optional tells whether the completion has run, the inner one whether there
            // is a preview. That keeps "no preview" apart from "no answer yet".
            std::optional<std::optional<QImage>> image;
        };
        const auto answer = std::make_shared<Answer>();
        m_helper.previewImage(QUrl::fromLocalFile(movie), QUrl::fromLocalFile(previewFile),
                              [answer](std::optional<QImage> image) {
                                  std::lock_guard lock(answer->mutex);
                                  // Fills the outer optional even when the image is empty, so a
                                  // failed preview ends the wait too.
                                  answer->image.emplace(std::move(image));
                              });
        // A movie's frame decoded in the background: a busy machine takes
        // many seconds over it.
        EXPECT_TRUE(testing::processEventsUntil([&] {
            std::lock_guard lock(answer->mutex);
            return answer->image.has_value();
        }, std::chrono::seconds(60)));
        std::lock_guard lock(answer->mutex);
        // After a timeout this gives nullopt as well, but the expectation above has then already
        // failed the test.
        return answer->image.value_or(std::nullopt);
    }

    AppScreenCaptureHelper m_helper;
    QTemporaryDir m_folder;
};

TEST_F(PreviewTest, MakesThePreviewOfTheFirstFrameOnceAndKeepsIt)
{
    const QString movie = m_folder.filePath(QStringLiteral("clip.mp4"));
    // The two frames differ in colour, so a red preview shows that the first one was taken.
    testing::makeColoursMovie(movie, {QStringLiteral("red"), QStringLiteral("blue")});
    const QString previewFile = m_folder.filePath(QStringLiteral("clip.png"));

    const std::optional<QImage> made = preview(movie, previewFile);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->size(), QSize(64, 48));
    // Video coding shifts colours a little, so the middle pixel is compared with a tolerance.
    EXPECT_TRUE(testing::isNear(made->pixelColor(32, 24), Qt::red, testing::videoCodingTolerance)) << qPrintable(made->pixelColor(32, 24).name());
    EXPECT_TRUE(QImage(previewFile).size() == QSize(64, 48));

    // An existing preview is used as it is, however it looks.
    ASSERT_TRUE(testing::filledImage(QSize(8, 8), Qt::green).save(previewFile));
    const std::optional<QImage> kept = preview(movie, previewFile);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->size(), QSize(8, 8));
}

TEST_F(PreviewTest, AFileThatIsNoMovieHasNoPreview)
{
    const QString notMovie = m_folder.filePath(QStringLiteral("notes.mp4"));
    testing::writeFile(notMovie, "not a movie");
    const QString previewFile = m_folder.filePath(QStringLiteral("notes.png"));

    EXPECT_EQ(preview(notMovie, previewFile), std::nullopt);
    // A file left behind here would be taken for a finished preview by the next request, since an
    // existing one is used as it is.
    EXPECT_FALSE(QFileInfo::exists(previewFile));
}

} // namespace
} // namespace orvel
