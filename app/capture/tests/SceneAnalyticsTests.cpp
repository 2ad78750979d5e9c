/*
 * Checks what the capture scene reports to analytics, by comparing the recorded events with
 * expected property maps. The fixture's recording service collects the events; sent() picks those
 * of one type and turns their properties into plain values. Table-driven tests cover sharing and
 * pinning through the scene's actions, while the tests for undo and for recordings call the
 * scene's analytics directly. A selection has to be shown first, because the canvas properties
 * come from its annotation window.
 */
#include "SceneActionsFixture.h"

#include "app/annotationtools/AnnotationViewController.h"
#include "app/annotationtools/AnnotationWindowController.h"

#include <QDebug>

namespace orvel {
namespace {

// The size reappears as width 160 and height 100 in untouchedCanvas(), so the two have to change
// together.
const QRectF selection(220, 150, 160, 100);

std::string described(const QVariantMap& values)
{
    QString text;
    // The temporary QDebug has written everything out by the end of this statement, so the text is
    // complete when it is converted.
    QDebug(&text) << values;
    return text.toStdString();
}

// What every event of a capture without marks says about the canvas, for
// the selection of the fixture.
QVariantMap untouchedCanvas()
{
    // Whole maps are compared, so the types count as well as the values: an empty list of numbers
    // is not an empty list of strings. The number list needs fromValue() because QVariant has no
    // constructor for it.
    return {
        {QStringLiteral("width"), 160.0},
        {QStringLiteral("height"), 100.0},
        {QStringLiteral("annotations"), QStringList()},
        {QStringLiteral("colorSelection"), QVariant::fromValue(QList<qint64>())},
        {QStringLiteral("colorSelectionCount"), qint64(0)},
        {QStringLiteral("undoUsed"), false},
        {QStringLiteral("redoUsed"), false},
    };
}

class SceneAnalyticsTest : public tests::SceneActionsTest {
protected:
    std::vector<QVariantMap> sent(ActionType type) const
    {
        // Keeps the order of sending, which lets a test match events to its steps by index.
        std::vector<QVariantMap> found;
        for (const auto& [event, properties] : analytics->events) {
            if (event == type)
                found.push_back(testing::plainProperties(properties));
        }
        return found;
    }

    AnnotationViewController& annotations() const
    {
        // Works only once a selection is shown, as the window controller is dereferenced
        // unchecked.
        return *scene->windows().annotationWindowController()->contentViewController();
    }
};

// The shutter and the copy key report the screenshot they share, with the
// size the user keeps screenshots at.
struct ShareEventCase {
    // Becomes the last part of the test's name, so it must be unique in the table and made of
    // letters, digits or underscores.
    const char* name;
    bool signedIn;
    bool byCopyShortcut;
    // The stored "screenshotQuality"; none when nothing is stored.
    std::optional<QString> storedQuality;
    // In the table the shutter gives "default" for a signed-in user and "clipboard" for a
    // signed-out one, while the copy key gives "clipboard" for both.
    const char* shareMethod;
    const char* actionTrigger;
    // Only a stored "large" is expected as "Retina"; "medium", nothing stored and the unknown
    // "huge" are all expected as "Regular".
    const char* screenshotSize;
};

class ShareEventTest : public SceneAnalyticsTest, public ::testing::WithParamInterface<ShareEventCase> {};

TEST_P(ShareEventTest, ReportsHowAndAtWhatSizeTheScreenshotWasShared)
{
    const ShareEventCase& row = GetParam();
    account->setSignedIn(row.signedIn);
    if (row.storedQuality)
        UserDefaults::standard().setValue(QStringLiteral("screenshotQuality"), *row.storedQuality);
    showSelection(selection);

    if (row.byCopyShortcut)
        scene->actions().copyScreenshotByShortcut();
    else
        scene->actions().recordButtonPressed();

    QVariantMap expected = untouchedCanvas();
    expected.insert(QStringLiteral("shareMethod"), QString::fromLatin1(row.shareMethod));
    expected.insert(QStringLiteral("actionTrigger"), QString::fromLatin1(row.actionTrigger));
    expected.insert(QStringLiteral("screenshotSize"), QString::fromLatin1(row.screenshotSize));
    const std::vector<QVariantMap> events = sent(ActionType::shareScreenshot);
    // Stops the test here when the count is wrong, since front() on an empty vector is undefined.
    // There is no wait before it, so the event must be sent during the press itself.
    ASSERT_EQ(events.size(), 1U);
    EXPECT_EQ(events.front(), expected) << described(events.front());
    // Sent once, on the press: the action that follows sends nothing more.
    ASSERT_TRUE(waitFor([&] { return scene->state() == ScreenCaptureState::hidden; }));
    EXPECT_EQ(sent(ActionType::shareScreenshot).size(), 1U);
}

INSTANTIATE_TEST_SUITE_P(
    SceneAnalytics, ShareEventTest,
    ::testing::Values(
        ShareEventCase{"signedOutShutterLarge", false, false, QStringLiteral("large"), "clipboard", "Button Click", "Retina"},
        ShareEventCase{"signedInShutterMedium", true, false, QStringLiteral("medium"), "default", "Button Click", "Regular"},
        ShareEventCase{"signedInShutterNothingStored", true, false, std::nullopt, "default", "Button Click", "Regular"},
        ShareEventCase{"signedInCopyKeyLarge", true, true, QStringLiteral("large"), "clipboard", "Shortcut", "Retina"},
        ShareEventCase{"signedOutCopyKeyUnknownSize", false, true, QStringLiteral("huge"), "clipboard", "Shortcut",
                       "Regular"}),
    [](const ::testing::TestParamInfo<ShareEventCase>& testCase) { return std::string(testCase.param.name); });

// A pin reports how it was asked for, from the header's button or the pin key.
struct PinEventCase {
    const char* name;
    // A plain function pointer is enough, because the lambdas in the table capture nothing.
    void (*pin)(ScreenCaptureScene&);
    const char* actionTrigger;
};

class PinEventTest : public SceneAnalyticsTest, public ::testing::WithParamInterface<PinEventCase> {};

TEST_P(PinEventTest, ReportsTheTriggerAndTheSelectionAsWords)
{
    showSelection(selection);

    GetParam().pin(*scene);

    QVariantMap expected = untouchedCanvas();
    expected.insert(QStringLiteral("actionTrigger"), QString::fromLatin1(GetParam().actionTrigger));
    const std::vector<QVariantMap> events = sent(ActionType::pinScreenshotWindow);
    ASSERT_EQ(events.size(), 1U);
    EXPECT_EQ(events.front(), expected) << described(events.front());
    // A pin must not be counted as a share as well.
    EXPECT_TRUE(sent(ActionType::shareScreenshot).empty());
}

INSTANTIATE_TEST_SUITE_P(
    SceneAnalytics, PinEventTest,
    ::testing::Values(PinEventCase{"headerButton", [](ScreenCaptureScene& scene) { scene.actions().pinButtonPressed(); },
                                   "Button Click"},
                      PinEventCase{"pinKey", [](ScreenCaptureScene& scene) { scene.actions().pinSelectionByShortcut(); },
                                   "Shortcut"}),
    [](const ::testing::TestParamInfo<PinEventCase>& testCase) { return std::string(testCase.param.name); });

// Undo and redo are reported by the first event after they were used, and
// by no later one.
TEST_F(SceneAnalyticsTest, UndoAndRedoAreReportedOnceByTheNextEvent)
{
    struct Step {
        bool undo;
        bool redo;
    };
    // The quiet step after an undo shows that the event before it cleared the flag, and the fifth
    // step shows that one event can report both. Nothing is drawn on the canvas, so it is the call
    // to undo() or redo() that counts, not a change of marks.
    const std::vector<Step> steps = {{false, false}, {true, false}, {false, false}, {false, true}, {true, true},
                                     {false, false}};
    showSelection(selection);

    for (const Step& step : steps) {
        if (step.undo)
            annotations().undo();
        if (step.redo)
            annotations().redo();
        // Called directly because a real share hides the scene, and this test needs six events
        // from the same one.
        scene->analytics().trackShareScreenshot(std::nullopt, ActionTrigger::buttonClick, annotations());
    }

    const std::vector<QVariantMap> events = sent(ActionType::shareScreenshot);
    ASSERT_EQ(events.size(), steps.size());
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(events[i].value(QStringLiteral("undoUsed")), QVariant(steps[i].undo));
        EXPECT_EQ(events[i].value(QStringLiteral("redoUsed")), QVariant(steps[i].redo));
    }
    // The pin's properties read the same flags.
    annotations().redo();
    // The last step used neither, and its event left both flags clear, so only the redo made just
    // above may show here.
    const QVariantMap pin = testing::plainProperties(scene->analytics().pinProperties(annotations(), false));
    EXPECT_EQ(pin.value(QStringLiteral("undoUsed")), QVariant(false));
    EXPECT_EQ(pin.value(QStringLiteral("redoUsed")), QVariant(true));
}

// A recording's events name the stored format and the title of the stored
// quality as the capture settings menu shows it, and say the chosen
// microphone is on only where it is recorded: a GIF has no sound.
TEST_F(SceneAnalyticsTest, TheRecordingPropertiesNameTheFormatAndTheQualitysTitle)
{
    struct Stored {
        std::optional<QString> format;
        std::optional<QString> quality;
        const char* type;
        const char* qualityTitle;
    };
    // The last row stores words that are not known, and expects the same as the first row, where
    // nothing is stored.
    const std::vector<Stored> cases = {
        {std::nullopt, std::nullopt, "MP4", "Medium"},
        {QStringLiteral("gif"), QStringLiteral("high"), "GIF", "High"},
        {QStringLiteral("mp4"), QStringLiteral("low"), "MP4", "Low"},
        {QStringLiteral("webm"), QStringLiteral("best"), "MP4", "Medium"},
    };
    const CaptureDevice microphone{QStringLiteral("alsa_input.test"), QStringLiteral("Test Microphone")};
    // The microphone must be both attached and chosen, or the settings would answer no device and
    // it would never be reported as on.
    devices->attached[CaptureDeviceType::audio] = {microphone};
    inputSettings->setDeviceID(microphone.uniqueID, CaptureDeviceType::audio);
    showSelection(selection);
    for (const Stored& stored : cases) {
        SCOPED_TRACE(stored.type + std::string(" ") + stored.qualityTitle);
        for (const auto& [key, value] : {std::pair{QStringLiteral("videoFormat"), stored.format},
                                         std::pair{QStringLiteral("videoQuality"), stored.quality}}) {
            // A missing value removes the key, so that nothing from the row before is left in its
            // place.
            if (value)
                UserDefaults::standard().setValue(key, *value);
            else
                UserDefaults::standard().removeObject(key);
        }
        const QVariantMap properties = testing::plainProperties(scene->analytics().annotationProperties());
        EXPECT_EQ(properties.value(QStringLiteral("screencastType")), QVariant(QString::fromLatin1(stored.type)));
        EXPECT_EQ(properties.value(QStringLiteral("screencastQuality")),
                  QVariant(QString::fromLatin1(stored.qualityTitle)));
        // With no stored format the comparison holds too, so the microphone is expected on, in
        // line with the MP4 that such a row falls back to.
        EXPECT_EQ(properties.value(QStringLiteral("isMicrophoneEnabled")),
                  QVariant(stored.format != QStringLiteral("gif")));
    }
    inputSettings->setDeviceID(std::nullopt, CaptureDeviceType::audio);
    UserDefaults::standard().removeObject(QStringLiteral("videoFormat"));
    UserDefaults::standard().removeObject(QStringLiteral("videoQuality"));
}

} // namespace
} // namespace orvel
