/*
 * Checks the names given to screenshots and recordings, and where the thumbnail and page of a
 * recording are placed. The helper takes its clock as a function, so a fixed moment yields an
 * exact expected name. Before each test the fixture registers a directories service in the shared
 * container. Afterwards it empties the container and resets the default locale, since both belong
 * to the whole process and would leak into later tests.
 */
#include "OrvelShared/foundation/captures/ScreenCaptureHelper.h"
#include "OrvelShared/foundation/captures/Screencast.h"
#include "OrvelShared/foundation/files/DirectoriesManager.h"
#include "Platform/container/ServiceContainer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace orvel {
namespace {

class CaptureNaming : public ::testing::Test {
protected:
    void SetUp() override
    {
        ServiceContainer::shared().registerType<DirectoriesService, DirectoriesManager>(QStringLiteral("directoriesService"));
    }

    void TearDown() override
    {
        ServiceContainer::shared().removeAll();
        QLocale::setDefault(QLocale::c());
    }

    static ScreenCaptureHelper helperAt(const QDateTime& time)
    {
        // The lambda keeps its own copy of the time, so the helper stays valid after the argument
        // is gone.
        return ScreenCaptureHelper([time] { return time; });
    }

    // Month, day, minute and second have one digit, so a missing zero shows up, while the hour 14
    // must become a bare 2 with PM.
    const QDateTime m_afternoon{QDate(2024, 3, 5), QTime(14, 7, 9)};
    const QString m_internalFolder =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/orvel");
};

TEST_F(CaptureNaming, NamesUseOneEnglishPatternInEveryLocale)
{
    // The default locale changes before the helper is built, so a name formatted through it would
    // show translated AM and PM marks or other digits.
    for (const char* locale : {"en_US", "de_DE", "ar_EG", "ja_JP", "fr_FR"}) {
        QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
        const ScreenCaptureHelper helper = helperAt(m_afternoon);

        EXPECT_EQ(helper.createScreenshotLocalName(ScreenCaptureHelper::ImageFormat::png),
                  QStringLiteral("Screen Shot 2024-03-05 at 2.07.09 PM.png"))
            << locale;
        EXPECT_EQ(helper.createScreenshotLocalName(ScreenCaptureHelper::ImageFormat::jpeg),
                  QStringLiteral("Screen Shot 2024-03-05 at 2.07.09 PM.jpeg"))
            << locale;
        EXPECT_EQ(helper.createScreencastLocalName(), QStringLiteral("Screen Cast 2024-03-05 at 2.07.09 PM.mp4"))
            << locale;
    }
}

TEST_F(CaptureNaming, TwelveHourClockAroundMidnightAndNoon)
{
    // Hour 0 and hour 12 both read as 12 and differ only in the mark: 0:00:00 gives 12.00.00 AM,
    // 12:00:00 gives 12.00.00 PM.
    const struct {
        QTime time;
        const char* text;
    } cases[] = {
        {QTime(0, 0, 0), "12.00.00 AM"},
        {QTime(9, 5, 3), "9.05.03 AM"},
        {QTime(11, 59, 59), "11.59.59 AM"},
        {QTime(12, 0, 0), "12.00.00 PM"},
        {QTime(23, 10, 45), "11.10.45 PM"},
    };
    for (const auto& testCase : cases) {
        const ScreenCaptureHelper helper = helperAt(QDateTime(QDate(2024, 12, 31), testCase.time));
        EXPECT_EQ(helper.createCaptureLocalName(QStringLiteral("Recording"), QStringLiteral("gif")),
                  QStringLiteral("Recording 2024-12-31 at %1.gif").arg(QString::fromLatin1(testCase.text)));
    }
}

TEST_F(CaptureNaming, NamesUseTheLocalTimeOfTheMoment)
{
    // The same moment expressed in UTC must be turned back into local time before formatting. In a
    // zone one hour ahead the helper receives 13:07:09 and still has to write 2.07.09.
    const ScreenCaptureHelper helper = helperAt(m_afternoon.toUTC());

    EXPECT_EQ(helper.createScreencastLocalName(), QStringLiteral("Screen Cast 2024-03-05 at 2.07.09 PM.mp4"));
}

TEST_F(CaptureNaming, ThumbnailAndPageOfARecordingLiveInTheInternalFolder)
{
    const ScreenCaptureHelper helper;
    // The recording's own folder is dropped and just the last suffix is cut, so take.2.mov keeps
    // the stem take.2, and a name without a suffix is used whole.
    const struct {
        const char* recording;
        const char* stem;
    } cases[] = {
        {"/tmp/Screen Cast X.mp4", "Screen Cast X"},
        {"/home/a/Pictures/Orvel/take.2.mov", "take.2"},
        {"/tmp/recording", "recording"},
    };
    for (const auto& testCase : cases) {
        const QUrl recording = QUrl::fromLocalFile(QString::fromUtf8(testCase.recording));
        const QString stem = m_internalFolder + QLatin1Char('/') + QString::fromUtf8(testCase.stem);

        EXPECT_EQ(helper.screencastThumbnailURL(recording), QUrl::fromLocalFile(stem + QStringLiteral(".png")));
        EXPECT_EQ(helper.screencastHTMLURL(recording), QUrl::fromLocalFile(stem + QStringLiteral(".html")));
    }
    // Naming the internal folder makes it, open to the user alone, so that
    // whichever store writes first finds it.
    EXPECT_TRUE(QFileInfo(m_internalFolder).isDir());
    // Masking with the group and other bits leaves the owner's bits out of the comparison: mode
    // 0700 gives an empty set, 0750 would not.
    const QFileDevice::Permissions othersMay = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
        | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    EXPECT_EQ(QFile::permissions(m_internalFolder) & othersMay, QFileDevice::Permissions());
}

TEST_F(CaptureNaming, HelperClassifiesLikeTheModels)
{
    const ScreenCaptureHelper helper;
    // The upper-case suffix shows that case does not matter when a file is recognised as a
    // recording.
    const std::shared_ptr<ScreenCapture> capture = helper.screenCapture(QUrl::fromLocalFile(QStringLiteral("/tmp/x.MOV")));
    const auto* screencast = dynamic_cast<const Screencast*>(capture.get());

    // The cast gives null for another kind of capture, so this has to stop the test before the
    // pointer is used.
    ASSERT_NE(screencast, nullptr);
    EXPECT_FALSE(screencast->thumbnailFileURL().has_value());
}

} // namespace
} // namespace orvel
