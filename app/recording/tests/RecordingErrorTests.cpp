#include "app/recording/RecordingError.h"
#include "app/recording/ShareableContent.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

using namespace orvel;

namespace {

TEST(RecordingErrorTest, DescribesAKnownCodeByTheTableAndAnyOtherByItsOwnDescription)
{
    const struct {
        int code;
        const char* description;
    } cases[] = {
        {-11800, "Unknown"},
        {-11805, "Nothing has been recorded. Please try again"},
        {-11807, "Dis full"},
        {-11844, "Screen capture failed"},
        {-11858, "Video compositor failed"},
        {-11802, "own words"}, // a row without a text of its own
        {-11851, "own words"},
        {-11859, "own words"}, // just outside the table
        {-11799, "own words"},
        {RecordingErrorCode::none, "own words"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.code);
        EXPECT_EQ(recordingErrorDescription({row.code, QStringLiteral("own words")}), QString::fromLatin1(row.description));
    }
}

TEST(RecordingErrorTest, GivesTheMovieWritersFailuresTheCodesOfTheirCauses)
{
    const struct {
        MovieWriterError::Kind kind;
        int code;
        const char* alert;
    } cases[] = {
        {MovieWriterError::Kind::noSpace, -11807, "Dis full"},
        {MovieWriterError::Kind::permissionDenied, -11852, "Application is not authorized to use device"},
        {MovieWriterError::Kind::noEncoder, -11834, "Encoder not found"},
        {MovieWriterError::Kind::nothingRecorded, -11805, "Nothing has been recorded. Please try again"},
        {MovieWriterError::Kind::writeFailed, RecordingErrorCode::none, "muxer said no"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.code);
        const RecordingError error = RecordingError::fromMovieWriter({row.kind, QStringLiteral("muxer said no")});
        EXPECT_EQ(error.code, row.code);
        EXPECT_EQ(error.description, QStringLiteral("muxer said no"));
        EXPECT_EQ(recordingErrorDescription(error), QString::fromLatin1(row.alert));
    }
}

// Two monitors side by side, the first one twice as dense.
class TwoMonitors final : public ShareableContent {
public:
    std::vector<ShareableDisplay> displays() const override
    {
        return {{3, QStringLiteral("DP-1"), QRect(0, 0, 2880, 1800), 2},
            {5, QStringLiteral("HDMI-1"), QRect(2880, 0, 1920, 1080), 1}};
    }
    std::optional<std::uint32_t> displayId(const QScreen* screen) const override
    {
        return screen ? std::optional<std::uint32_t>(5) : std::nullopt;
    }
};

TEST(ShareableContentTest, FindsTheRecordedDisplayOrSaysWhyNot)
{
    const TwoMonitors monitors;
    EXPECT_EQ(displayIdOf(monitors, nullptr).error().description, QStringLiteral("Can't get screen id"));
    EXPECT_EQ(shareableDisplay(monitors, 7).error().description,
        QStringLiteral("Can't find display with ID 7 in sharable content"));
    EXPECT_EQ(shareableDisplay(monitors, 5).value().name, QStringLiteral("HDMI-1"));

    const Result<std::uint32_t, RecordingError> id = displayIdOf(monitors, QGuiApplication::primaryScreen());
    ASSERT_TRUE(id);
    EXPECT_EQ(id.value(), 5u);
}

TEST(ShareableContentTest, ListsTheMonitorsOfTheDisplayServerWithTheirDevicePixels)
{
    const ScreenListContent content;
    const std::vector<ShareableDisplay> displays = content.displays();
    ASSERT_EQ(displays.size(), std::size_t(QGuiApplication::screens().size()));

    QScreen* primary = QGuiApplication::primaryScreen();
    const Result<std::uint32_t, RecordingError> id = displayIdOf(content, primary);
    ASSERT_TRUE(id);
    const Result<ShareableDisplay, RecordingError> display = shareableDisplay(content, id.value());
    ASSERT_TRUE(display);
    EXPECT_EQ(display.value().name, primary->name());
    EXPECT_EQ(display.value().nativeGeometry.size(), primary->geometry().size() * primary->devicePixelRatio());
    EXPECT_EQ(displayIdOf(content, nullptr).error(), RecordingError::cantGetScreenId());
}

} // namespace
