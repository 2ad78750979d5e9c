/*
 * Checks how a recording's failures become codes and alert texts, and how a selection in points
 * becomes device pixels of one monitor. Failures of the movie writer, the sources and the device
 * pipeline go through a RecordingError factory, and recordingErrorDescription then chooses between
 * a fixed text for the code and the error's own description. The display tests hand made-up
 * monitor lists to the lookups through ShareableContent, so that ids, scales and positions are
 * known numbers; one asks ScreenListContent about the screens Qt reports instead.
 */
#include "app/recording/RecordingError.h"
#include "app/recording/ShareableContent.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

using namespace orvel;

namespace {

TEST(RecordingErrorTest, DescribesAKnownCodeByTheTableAndAnyOtherByItsOwnDescription)
{
    // Every row is given the same description, "own words", so an expected text that differs from
    // it can only have come from the table. The codes -11800 and -11858 have texts while -11799
    // and -11859, one step beyond them, do not, which catches a lookup that reads past either end.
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
    // The code decides the alert: noSpace becomes -11807 and shows that code's short text, while
    // writeFailed has no code and so shows what the writer itself said.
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
        // The writer's own text stays in the error even where the alert shows the table's, so the
        // detail is not lost by giving the failure a code.
        EXPECT_EQ(error.description, QStringLiteral("muxer said no"));
        EXPECT_EQ(recordingErrorDescription(error), QString::fromLatin1(row.alert));
    }
}

// The sources' failures as the recording alert shows them: a cause the table
// knows by its short text, any other (an unsupported display, a microphone
// the sound server will not give) by its own description, naming it. An
// input that went away under the recording is named, for the alert to say
// which.
TEST(RecordingErrorTest, GivesTheSourcesFailuresTheCodesOfTheirCauses)
{
    const QString notSupported = QStringLiteral("Screen recording is not supported on this display server");
    const struct {
        const char* name;
        RecordingError error;
        int code;
        QString alert;
        // Rows that leave this out expect that no input was lost. It is set only where an input
        // went away during the recording, not where one could not be opened at all.
        RecordingInput lost = RecordingInput::none;
    } cases[] = {
        {"a display server without recording", RecordingError::fromScreenRecording({ScreenRecordingError::Kind::unsupportedDisplay, {}}),
            RecordingErrorCode::none, notSupported},
        {"a refused grab", RecordingError::fromScreenRecording({ScreenRecordingError::Kind::grabFailed, {}}),
            -11844, QStringLiteral("Screen capture failed")},
        {"a lost display", RecordingError::fromScreenRecording({ScreenRecordingError::Kind::connectionLost, {}}),
            -11808, QStringLiteral("Device was disconnected"), RecordingInput::screen},
        {"a resized screen", RecordingError::fromScreenRecording({ScreenRecordingError::Kind::geometryChanged, {}}),
            -11808, QStringLiteral("Device was disconnected"), RecordingInput::screen},
        {"an unknown microphone", RecordingError::fromMicrophone({MicrophoneError::Kind::unknownSource, QStringLiteral("mic-7"), {}}),
            RecordingErrorCode::none, MicrophoneError {MicrophoneError::Kind::unknownSource, QStringLiteral("mic-7"), {}}.description()},
        {"a vanished microphone", RecordingError::fromMicrophone({MicrophoneError::Kind::vanished, QStringLiteral("mic-7"), {}}),
            -11808, QStringLiteral("Device was disconnected"), RecordingInput::microphone},
        {"a pipeline off X11", RecordingError::fromDevicePipeline({DevicePipelineError::Kind::unsupportedDisplay, {}, {}}),
            RecordingErrorCode::none, notSupported},
        {"a pipeline that cannot grab", RecordingError::fromDevicePipeline({DevicePipelineError::Kind::grabFailed, QStringLiteral("BadMatch"), {}}),
            -11844, QStringLiteral("Screen capture failed")},
        {"a pipeline without its microphone", RecordingError::fromDevicePipeline({DevicePipelineError::Kind::microphoneFailed, QStringLiteral("mic-7"), {}}),
            RecordingErrorCode::none, QStringLiteral("The microphone could not be recorded: mic-7")},
        {"a pipeline that lost its display", RecordingError::fromDevicePipeline({DevicePipelineError::Kind::screenLost, {}, {}}),
            -11808, QStringLiteral("Device was disconnected"), RecordingInput::screen},
        {"a pipeline that lost its microphone", RecordingError::fromDevicePipeline({DevicePipelineError::Kind::microphoneLost, {}, {}}),
            -11808, QStringLiteral("Device was disconnected"), RecordingInput::microphone},
        {"a pipeline whose microphone stopped answering",
            RecordingError::fromDevicePipeline({DevicePipelineError::Kind::microphoneStoppedAnswering, QStringLiteral("mic-7"), {}}),
            RecordingErrorCode::none, QStringLiteral("The recorded microphone stopped answering: mic-7"),
            RecordingInput::microphone},
        {"a pipeline that recorded nothing", RecordingError::fromDevicePipeline({DevicePipelineError::Kind::movieFailed, {},
            {MovieWriterError::Kind::nothingRecorded, {}}}), -11805, QStringLiteral("Nothing has been recorded. Please try again")},
        {"a pipeline on a full disk", RecordingError::fromDevicePipeline({DevicePipelineError::Kind::movieFailed, {},
            {MovieWriterError::Kind::noSpace, {}}}), -11807, QStringLiteral("Dis full")},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.error.code, row.code);
        EXPECT_EQ(recordingErrorDescription(row.error), row.alert);
        // The lost input does not follow from the code: a microphone that stopped answering has no
        // code but is still named as lost, while a refused grab has a code and names none.
        EXPECT_EQ(row.error.lostInput, row.lost);
    }
    // Row 4 is the unknown microphone. Its expected alert comes from the same description() the
    // error is made from, so the loop alone would pass even if that text left the name out. The
    // index depends on the order of the rows: one put in before it must move the number too.
    EXPECT_TRUE(cases[4].alert.contains(QStringLiteral("mic-7")));
}

// Three monitors side by side: the first one twice as dense, the last one
// scaled by a quarter.
class SideBySideMonitors final : public ShareableContent {
public:
    // The rectangles are in device pixels of the whole desktop, each monitor beginning where the
    // one before it ends: 0 + 2880 = 2880, then 2880 + 1920 = 4800. The last number is the device
    // pixels per point.
    std::vector<ShareableDisplay> displays() const override
    {
        return {{3, QStringLiteral("DP-1"), QRect(0, 0, 2880, 1800), 2},
            {5, QStringLiteral("HDMI-1"), QRect(2880, 0, 1920, 1080), 1},
            {6, QStringLiteral("DP-2"), QRect(4800, 0, 1920, 1080), 1.25}};
    }
    // Any screen at all counts as the middle monitor, and a null one has no id, which is what
    // makes displayIdOf fail.
    std::optional<std::uint32_t> displayId(const QScreen* screen) const override
    {
        return screen ? std::optional<std::uint32_t>(5) : std::nullopt;
    }
};

TEST(ShareableContentTest, FindsTheRecordedDisplayOrSaysWhyNot)
{
    const SideBySideMonitors monitors;
    EXPECT_EQ(displayIdOf(monitors, nullptr).error().description, QStringLiteral("Can't get screen id"));
    // 7 is none of the ids 3, 5 and 6, and the message has to say which id was looked for.
    EXPECT_EQ(shareableDisplay(monitors, 7).error().description,
        QStringLiteral("Can't find display with ID 7 in sharable content"));
    EXPECT_EQ(shareableDisplay(monitors, 5).value().name, QStringLiteral("HDMI-1"));

    const Result<std::uint32_t, RecordingError> id = displayIdOf(monitors, QGuiApplication::primaryScreen());
    // Ends the test on a failure, as the next line reads a value that only a success holds.
    ASSERT_TRUE(id);
    EXPECT_EQ(id.value(), 5u);
}

TEST(ShareableContentTest, ListsTheMonitorsOfTheDisplayServerWithTheirDevicePixels)
{
    const ScreenListContent content;
    const std::vector<ShareableDisplay> displays = content.displays();
    // One entry for each screen Qt knows, neither fewer nor more.
    ASSERT_EQ(displays.size(), std::size_t(QGuiApplication::screens().size()));

    QScreen* primary = QGuiApplication::primaryScreen();
    const Result<std::uint32_t, RecordingError> id = displayIdOf(content, primary);
    ASSERT_TRUE(id);
    const Result<ShareableDisplay, RecordingError> display = shareableDisplay(content, id.value());
    ASSERT_TRUE(display);
    EXPECT_EQ(display.value().name, primary->name());
    // Qt gives a screen's geometry in points, so it is multiplied by the pixel ratio to compare
    // with the native size: 1440 x 900 points at a ratio of 2 would be 2880 x 1800.
    EXPECT_EQ(display.value().nativeGeometry.size(), primary->geometry().size() * primary->devicePixelRatio());
    EXPECT_EQ(displayIdOf(content, nullptr).error(), RecordingError::cantGetScreenId());
}

// The monitors above, the recorded screen being the one of the id given.
class ScreenOnMonitor final : public ShareableContent {
public:
    // The id need not be in the list: 7 stands for a screen whose monitor cannot be found.
    explicit ScreenOnMonitor(std::uint32_t id) : m_id(id) {}

    std::vector<ShareableDisplay> displays() const override { return SideBySideMonitors().displays(); }
    std::optional<std::uint32_t> displayId(const QScreen*) const override { return m_id; }

private:
    std::uint32_t m_id;
};

// The recording reads the device pixels the screenshot of the same selection
// holds, also where the desktop is scaled by a fraction and the selection's
// edges lie between whole points.
TEST(ShareableContentTest, RecordsTheDevicePixelsTheRectanglesEdgesLieOnInItsMonitor)
{
    // Each edge is scaled and rounded by itself, and the size is what lies between the rounded
    // edges. At 1.25 the selection at 40 and 183.2, 640.8 wide and 431.2 high, has its left edge
    // at 50, its right at 680.8 * 1.25 = 851, its top at 229 and its bottom at 614.4 * 1.25 = 768,
    // so it is 801 x 539. The monitor's own left edge, 4800, is then added to give 4850.
    const struct {
        const char* name;
        std::uint32_t displayId;
        // Counted from the top left corner of the monitor, not of the desktop.
        QRectF points;
        QRect nativeRect;
    } cases[] = {
        {"twice as dense, edges to the nearest pixel", 3, QRectF(10.7, 20.2, 100.9, 50.5), QRect(21, 40, 202, 101)},
        {"twice as dense, half points", 3, QRectF(10.5, 20, 100.5, 50), QRect(21, 40, 201, 100)},
        {"right of it, plain", 5, QRectF(10, 20, 100, 50), QRect(2890, 20, 100, 50)},
        {"scaled by a quarter, whole points", 6, QRectF(100, 100, 500, 200), QRect(4925, 125, 625, 250)},
        {"scaled by a quarter, odd pixels", 6, QRectF(40, 183.2, 640.8, 431.2), QRect(4850, 229, 801, 539)},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const Result<RecordedArea, RecordingError> area
            = recordedArea(ScreenOnMonitor(row.displayId), QGuiApplication::primaryScreen(), row.points);
        ASSERT_TRUE(area);
        EXPECT_EQ(area.value().display.displayId, row.displayId);
        EXPECT_EQ(area.value().nativeRect, row.nativeRect);
        // Frame pixels are counted from the area's own corner, so the monitor's place on the
        // desktop must drop out again and the selection must begin at 0, 0.
        EXPECT_EQ(area.value().framePixels(row.points), QRect(QPoint(), row.nativeRect.size()))
            << "the area is the whole of its frames";
    }
    // The screen has an id here, but no display carries it: the failure of the second lookup has
    // to come through unchanged.
    EXPECT_EQ(recordedArea(ScreenOnMonitor(7), QGuiApplication::primaryScreen(), QRectF(0, 0, 10, 10)).error(),
        RecordingError::displayNotShareable(7));
}

} // namespace
