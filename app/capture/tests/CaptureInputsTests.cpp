/*
 * Drives a capture scene's inputs as its buttons and keys do and checks what follows in the stored
 * settings, the scene's windows and the alerts. The first tests need no scene: they ask
 * DevicePermissionManager and the denied alert directly. The others call scene->inputs() to switch
 * modes, toggle devices, use the settings menu, answer permission requests or begin text editing.
 * Devices answer through the event loop, so such a test first acts, then waits, then reads the
 * store. Settings that a scene reads when it opens have to be stored before the selection is
 * shown.
 */
#include "SceneActionsFixture.h"

#include "app/capture/toolbars/BottomToolbarViewController.h"
#include "app/capture/toolbars/ToolbarWindowController.h"
#include "app/capture/OCRToolbarWindowController.h"
#include "app/controls/SceneOverlay.h"
#include "app/onboarding/DeviceAccessDeniedAlert.h"
#include "app/recording/RecorderQueues.h"
#include "app/recording/RecordingOptions.h"
#include "app/testing/ChildTestExpectations.h"
#include "app/testing/ShownAlerts.h"

#include "Platform/media/MediaEncodingModule.h"
#include "Platform/testing/WindowStack.h"

#include <QApplication>
#include <QCursor>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace orvel {
namespace {

// Two devices the tests attach to the fake device list. The settings keep a device's uniqueID, so
// the tests compare that and not the name.
const CaptureDevice camera{QStringLiteral("/dev/video7"), QStringLiteral("Test Camera")};
const CaptureDevice microphone{QStringLiteral("alsa_input.test"), QStringLiteral("Test Microphone")};

// Reads the store itself and not the settings service, so a test sees what was really written
// under the key. Nothing stored comes back as nullopt.
std::optional<QString> storedString(const QString& key)
{
    return UserDefaults::standard().value<QString>(key);
}

// Leaves the meaning of an absent flag to the caller: the toggle test counts it as false, while
// the denied device test requires a stored true.
std::optional<bool> storedFlag(const QString& key)
{
    return UserDefaults::standard().value<bool>(key);
}

// isHidden() tells the button's own state. isVisible() would also be false while the toolbar's
// window is not shown, and would mix up the two.
bool showsTextButton(const OCRToolbarWindowController& toolbar)
{
    return !toolbar.contentViewController()->ocrTextButton()->isHidden();
}

// --- Device permissions --------------------------------------------------------

class PermissionDelegate final : public QObject, public DevicePermissionServiceDelegate {
public:
    // Counted apart from the answers: a check that needs no prompt must give an answer without
    // announcing a request.
    void devicePermissionRequestDidStart() override { ++requests; }
    void devicePermissionDidResolve(CaptureDeviceType type, bool granted) override
    {
        // Keeps the device type and the order of arrival, so comparing the whole list also catches
        // an answer for the wrong device or one too many.
        answers.emplace_back(type, granted);
    }

    int requests = 0;
    std::vector<std::pair<CaptureDeviceType, bool>> answers;
};

// One row: the camera in the settings, what the node check would say, the device asked about and
// the answer expected.
struct PermissionCase {
    // Becomes the end of the test's name, so GoogleTest needs it unique within the table and free
    // of spaces and punctuation.
    const char* name;
    // With nullopt the setting stays as the fixture left it, removed.
    std::optional<QString> storedCamera;
    // What the check answers if it is asked at all. The microphone row has false here and still
    // expects true, which shows that the check has no say there.
    bool nodeAccessible;
    CaptureDeviceType type;
    bool granted;
};

// Each test starts with no camera chosen, whatever an earlier test of the
// process stored, and puts back the settings it found.
class DevicePermission : public ::testing::Test {
protected:
    // Members are set up before the constructor's body runs, so m_settingsAtStart has already
    // noted the user's camera when the setting is removed here. Removing it any earlier would lose
    // the camera for good.
    DevicePermission() { UserDefaults::standard().removeObject(QStringLiteral("videoInput")); }

    const testing::SettingsAsFound m_settingsAtStart;
};

class DevicePermissionTest : public DevicePermission, public ::testing::WithParamInterface<PermissionCase> {};

// The manager is given its node check as a function, so a row decides whether a node may be opened
// and no real device is needed.
TEST_P(DevicePermissionTest, DeniesOnlyACameraNodeThisUserMayNotOpen)
{
    const PermissionCase& permission = GetParam();
    if (permission.storedCamera)
        UserDefaults::standard().setValue(QStringLiteral("videoInput"), *permission.storedCamera);
    // Filled by the check below. It tells an access granted after asking about a node from one
    // granted without asking.
    QStringList checkedNodes;
    DevicePermissionManager manager([&](const QString& path) {
        checkedNodes.append(path);
        return permission.nodeAccessible;
    });
    // Declared after the manager and therefore destroyed before it. The manager has to cope with
    // that order, as the next fixture test shows.
    PermissionDelegate delegate;
    manager.setDelegate(&delegate);

    // The immediate answer and the status are two ways to ask the same question and have to agree.
    EXPECT_EQ(manager.checkAccess(permission.type), permission.granted);
    EXPECT_EQ(manager.authorizationStatus(permission.type),
              permission.granted ? DeviceAuthorizationStatus::authorized : DeviceAuthorizationStatus::denied);

    // The delegate hears the same answer, never within the call.
    EXPECT_TRUE(delegate.answers.empty());
    ASSERT_TRUE(testing::processEventsUntil([&] { return !delegate.answers.empty(); }));
    // The list holds one pair although the manager was asked twice, by checkAccess() and by
    // authorizationStatus().
    EXPECT_EQ(delegate.answers, (std::vector<std::pair<CaptureDeviceType, bool>>{{permission.type, permission.granted}}));
    EXPECT_EQ(delegate.requests, 0);
    // Three kinds of row have no node to ask about: a microphone, no stored camera, and an
    // identifier that does not begin with a slash, such as usb-0c45-camera. For these the check
    // must not have been called.
    if (permission.type == CaptureDeviceType::audio || !permission.storedCamera
        || !permission.storedCamera->startsWith(u'/')) {
        EXPECT_TRUE(checkedNodes.isEmpty());
    }
}

// A single row expects a refusal: nodeWithoutRights, where a path is stored and the check says no.
// noCameraChosen has the same refusing check but is granted, as there is no camera to ask about.
INSTANTIATE_TEST_SUITE_P(
    CaptureInputs, DevicePermissionTest,
    ::testing::Values(
        PermissionCase{"noCameraChosen", std::nullopt, false, CaptureDeviceType::video, true},
        PermissionCase{"openableNode", QStringLiteral("/dev/video7"), true, CaptureDeviceType::video, true},
        PermissionCase{"nodeWithoutRights", QStringLiteral("/dev/video7"), false, CaptureDeviceType::video, false},
        // An identifier that is no path names no node to ask about.
        PermissionCase{"identifierWithoutNode", QStringLiteral("usb-0c45-camera"), false, CaptureDeviceType::video, true},
        // The sound server decides about microphones.
        PermissionCase{"microphone", QStringLiteral("/dev/video7"), false, CaptureDeviceType::audio, true}),
    [](const ::testing::TestParamInfo<PermissionCase>& testCase) { return std::string(testCase.param.name); });

// Uses the manager's built-in check. A path that does not exist counts as granted, since a missing
// camera is a matter for the device search and not for the user's rights.
TEST_F(DevicePermission, AMissingNodeIsNoMatterOfRightsAndAGoneDelegateHearsNothing)
{
    UserDefaults::standard().setValue(QStringLiteral("videoInput"), QStringLiteral("/dev/no-such-video-node"));
    DevicePermissionManager manager;
    auto delegate = std::make_unique<PermissionDelegate>();
    manager.setDelegate(delegate.get());

    EXPECT_TRUE(manager.checkAccess(CaptureDeviceType::video));
    // No events have run since checkAccess(), so its answer to the delegate is still on its way
    // when the delegate goes. The wait that follows gives the answer time to arrive and find
    // nobody.
    delegate.reset();
    testing::processEventsFor(std::chrono::milliseconds(50));
    EXPECT_EQ(manager.delegate(), nullptr);
}

// Checks the wording for both devices, since the two alerts differ in the device's name and in the
// group the user has to join.
TEST(DeviceAccessDeniedAlert, NamesTheDeviceThreeTimesAndItsLinuxGroup)
{
    const struct {
        CaptureDeviceType type;
        QString name;
        QString group;
    } cases[] = {
        {CaptureDeviceType::video, QStringLiteral("Camera"), QStringLiteral("\"video\" group")},
        {CaptureDeviceType::audio, QStringLiteral("Microphone"), QStringLiteral("\"audio\" group")},
    };
    for (const auto& device : cases) {
        SCOPED_TRACE(device.name.toStdString());
        const DeviceAccessDeniedAlert alert = DeviceAccessDeniedAlert::forDevice(device.type);
        EXPECT_TRUE(alert.messageText.startsWith(QStringLiteral("Enable %1 access").arg(device.name)));
        // Counted over both texts joined, so the name may move from one to the other. The count
        // minds upper and lower case: "Camera" counts and "camera" does not.
        EXPECT_EQ((alert.messageText + alert.informativeText).count(device.name), 3);
        EXPECT_TRUE(alert.informativeText.contains(device.group));
        // System Preferences is a macOS program, so a text that sends a Linux user there would be
        // of no help.
        EXPECT_FALSE((alert.messageText + alert.informativeText).contains(QStringLiteral("System Preferences")));
        EXPECT_EQ(alert.buttonTitle, QStringLiteral("Ok"));
    }
}

// --- The scene's modes and inputs -----------------------------------------------

using CaptureInputsTest = tests::SceneActionsTest;

// One row: the mode stored beforehand, the mode chosen, and the words expected in the store
// afterwards.
struct ModeCase {
    const char* name;
    // With nullopt the mode stays as the fixture set it up.
    std::optional<CaptureModeType> stored;
    CaptureModeType chosen;
    const char* storedMode;
    const char* videoFormat;
};

class CaptureModeTest : public CaptureInputsTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(CaptureModeTest, StoresTheModeWithItsRecordingFormat)
{
    const ModeCase& mode = GetParam();
    // Comes before the format is written below, so that each row starts from "gif" whatever
    // setCaptureMode() itself does to the format.
    if (mode.stored)
        inputSettings->setCaptureMode(*mode.stored);
    // A format of the user's own, which only a new recording mode replaces.
    UserDefaults::standard().setValue(QStringLiteral("videoFormat"), QStringLiteral("gif"));

    scene->inputs().selectCaptureMode(mode.chosen);

    EXPECT_EQ(storedString(QStringLiteral("captureModeType")), QString::fromLatin1(mode.storedMode));
    EXPECT_EQ(storedString(QStringLiteral("videoFormat")), QString::fromLatin1(mode.videoFormat));
}

// Every row starts with the format "gif". Choosing screencast replaces it with "mp4"; going back
// to screenshot leaves it alone. In sameMode the screencast mode is chosen again, and "gif" stays
// because nothing changed.
INSTANTIATE_TEST_SUITE_P(
    CaptureInputs, CaptureModeTest,
    ::testing::Values(ModeCase{"screencast", std::nullopt, CaptureModeType::screencast, "screencast", "mp4"},
                      ModeCase{"gif", CaptureModeType::screencast, CaptureModeType::gif, "gif", "gif"},
                      ModeCase{"backToScreenshot", CaptureModeType::gif, CaptureModeType::screenshot, "screenshot", "gif"},
                      // The mode already stored changes nothing, not even the format.
                      ModeCase{"sameMode", CaptureModeType::screencast, CaptureModeType::screencast, "screencast", "gif"}),
    [](const ::testing::TestParamInfo<ModeCase>& testCase) { return std::string(testCase.param.name); });

// How the selection was started: over a frozen picture of the whole screen,
// or of exactly the selected area.
struct FrozenPictureCase {
    const char* name;
    // Picks the way the selection is started: startAreaSelectionWith() for a picture of the whole
    // screen, showSelection() for one of the area.
    bool wholeScreen;
    // Whether a recording mode keeps the frozen picture.
    bool keptWhileRecording;
};

class RecordingModeTest : public CaptureInputsTest, public ::testing::WithParamInterface<FrozenPictureCase> {};

// Goes from screenshot to screencast and back over one selection. The frozen picture goes or stays
// by its kind, whereas the text button goes in both rows and returns with the screenshot mode.
TEST_P(RecordingModeTest, DropsAWholeScreenPictureAndTheTextButton)
{
    const QRectF rect(200, 150, 300, 200);
    if (GetParam().wholeScreen) {
        startAreaSelectionWith(rect);
    } else {
        showSelection(rect);
    }
    ASSERT_NE(scene->windows().selectionController(), nullptr);
    ASSERT_NE(scene->windows().ocrToolbarWindowController(), nullptr);
    // The same view is asked before and after the switch, so a change of mode has to keep the
    // selection's view and not build a new one.
    SelectionView& overlay = *scene->windows().selectionController()->selectionView();
    // Without a frozen picture at the start, its absence after the switch would prove nothing.
    ASSERT_TRUE(overlay.showsInitialImage());
    EXPECT_TRUE(showsTextButton(*scene->windows().ocrToolbarWindowController()));

    scene->inputs().selectCaptureMode(CaptureModeType::screencast);
    EXPECT_EQ(overlay.showsInitialImage(), GetParam().keptWhileRecording);
    EXPECT_FALSE(showsTextButton(*scene->windows().ocrToolbarWindowController()));

    scene->inputs().selectCaptureMode(CaptureModeType::screenshot);
    EXPECT_TRUE(showsTextButton(*scene->windows().ocrToolbarWindowController()));
}

// The whole-screen picture is dropped when recording is chosen; the picture of just the selected
// area is kept.
INSTANTIATE_TEST_SUITE_P(CaptureInputs, RecordingModeTest,
                         ::testing::Values(FrozenPictureCase{"wholeScreen", true, false},
                                           FrozenPictureCase{"selectedArea", false, true}),
                         [](const ::testing::TestParamInfo<FrozenPictureCase>& testCase) {
                             return std::string(testCase.param.name);
                         });

// FFmpeg takes a few hundred milliseconds to load: it is loaded while a
// record button shows, ahead of its press, and never for a screenshot.
struct RecordButtonCase {
    const char* name;
    CaptureModeType opened;
    // With nullopt the selection stays in the mode it was opened in, which tests the loading when
    // the toolbar first shows.
    std::optional<CaptureModeType> switchedTo;
    // The state of a module shared by the whole process, so a row that expects false depends on
    // what ran before it.
    bool loaded;
};

class RecordButtonTest : public CaptureInputsTest, public ::testing::WithParamInterface<RecordButtonCase> {};

TEST_P(RecordButtonTest, LoadsTheRecordersBeforeThePress)
{
    const RecordButtonCase& row = GetParam();
    // Has to be stored before the selection is shown, as the toolbar opens in the stored mode.
    inputSettings->setCaptureMode(row.opened);
    showSelection(QRectF(200, 150, 300, 200));
    ASSERT_NE(scene->windows().toolbarWindowController(), nullptr);
    if (row.switchedTo)
        scene->inputs().selectCaptureMode(*row.switchedTo);

    // The recorders' queue has done all it was given.
    std::atomic<bool> drained = false;
    // This task is queued behind any loading the scene has asked for, so once it has run, a load
    // would be finished. The flag is atomic because the queue's work may run on another thread.
    recorderPreparationQueue().async([&drained] { drained = true; });
    ASSERT_TRUE(waitFor([&] { return drained.load(); }));
    EXPECT_EQ(MediaEncodingModule::module().isLoaded(), row.loaded);
}

// A function of its own because two instantiations below share it.
std::string recordButtonCaseName(const ::testing::TestParamInfo<RecordButtonCase>& testCase)
{
    return testCase.param.name;
}

// Both rows expect the module loaded, so they may run in any order although the first one leaves
// it loaded for the second.
INSTANTIATE_TEST_SUITE_P(
    CaptureInputs, RecordButtonTest,
    ::testing::Values(RecordButtonCase{"screencast", CaptureModeType::screencast, std::nullopt, true},
                      RecordButtonCase{"switchedToGIF", CaptureModeType::screenshot, CaptureModeType::gif, true}),
    recordButtonCaseName);

// Once loaded the module stays for the rest of the process, so that a
// screenshot leaves it unloaded shows only in a process of its own.
INSTANTIATE_TEST_SUITE_P(DISABLED_OwnProcess, RecordButtonTest,
                         ::testing::Values(RecordButtonCase{"screenshot", CaptureModeType::screenshot, std::nullopt, false}),
                         recordButtonCaseName);

// GoogleTest leaves out names that begin with DISABLED_ in an ordinary run. This test runs that
// row by name in a child process, where no earlier test has loaded the module.
TEST(CaptureInputs, AScreenshotsButtonsLoadNoRecorders)
{
    // The name is made of the instantiation, the suite, the test and the row. Renaming any of the
    // four means changing it here too.
    testing::expectChildTestPasses(
        QStringLiteral("DISABLED_OwnProcess/RecordButtonTest.LoadsTheRecordersBeforeThePress/screenshot"),
        QProcessEnvironment::systemEnvironment());
}

// One row: the devices attached and the one stored before the toggle, then the settings and the
// alert expected after it.
struct ToggleCase {
    const char* name;
    CaptureDeviceType type;
    std::vector<CaptureDevice> attached;
    std::optional<QString> stored;
    // The stored identifier afterwards.
    std::optional<QString> storedAfter;
    // The flag expected under "cleared_" and the setting's key, for a device that was switched
    // off. An absent flag counts as false.
    bool cleared;
    const char* alert; // none: no alert
};

class ToggleInputTest : public CaptureInputsTest, public ::testing::WithParamInterface<ToggleCase> {};

// Waits until the devices service has answered every question asked before:
// it answers in order.
void waitForTheDevicesAnswers(testing::FakeCaptureDevices& devices)
{
    bool answered = false;
    // The type asked about does not matter, only the place in line: when this answer is in, the
    // ones before it are too.
    devices.defaultDevice(CaptureDeviceType::audio, [&](const std::optional<CaptureDevice>&) { answered = true; });
    // A failed ASSERT leaves this function but not the test that called it, so callers wrap the
    // call in ASSERT_NO_FATAL_FAILURE.
    ASSERT_TRUE(testing::processEventsUntil([&] { return answered; }));
}

// One call serves both directions: a chosen device that is attached is switched off, otherwise the
// default device is looked up and stored.
TEST_P(ToggleInputTest, TurnsTheChosenDeviceOffOrTheDefaultOneOn)
{
    const ToggleCase& toggle = GetParam();
    devices->attached[toggle.type] = toggle.attached;
    if (toggle.stored)
        inputSettings->setDeviceID(*toggle.stored, toggle.type);
    const QString key = toggle.type == CaptureDeviceType::video ? QStringLiteral("videoInput") : QStringLiteral("audioInput");

    scene->inputs().toggleInputDevice(toggle.type);
    // Reading the store before the answer would find the default device not yet written, or the
    // microphone still at its provisional value.
    ASSERT_NO_FATAL_FAILURE(waitForTheDevicesAnswers(*devices));

    EXPECT_EQ(storedString(key), toggle.storedAfter);
    // For the cameraOff row this reads cleared_videoInput, which has to be true once the stored
    // /dev/video7 is gone.
    EXPECT_EQ(storedFlag(QStringLiteral("cleared_") + key).value_or(false), toggle.cleared);
    // A row without an alert expects an empty list, so an alert nobody asked for fails it as well.
    EXPECT_EQ(alerts->errors, toggle.alert ? QStringList{QString::fromLatin1(toggle.alert)} : QStringList{});
}

// The two rows without a device differ in the flag: noCamera stays uncleared because nothing was
// ever on, while noMicrophone ends cleared. unpluggedCamera keeps its stored identifier although
// the lookup fails.
INSTANTIATE_TEST_SUITE_P(
    CaptureInputs, ToggleInputTest,
    ::testing::Values(
        ToggleCase{"cameraOff", CaptureDeviceType::video, {camera}, camera.uniqueID, std::nullopt, true, nullptr},
        ToggleCase{"cameraOn", CaptureDeviceType::video, {camera}, std::nullopt, camera.uniqueID, false, nullptr},
        ToggleCase{"microphoneOn", CaptureDeviceType::audio, {microphone}, std::nullopt, microphone.uniqueID, false,
                   nullptr},
        ToggleCase{"noCamera", CaptureDeviceType::video, {}, std::nullopt, std::nullopt, false,
                   "Video input device is not found"},
        // A camera chosen once but unplugged reads as none: the toggle looks for a default.
        ToggleCase{"unpluggedCamera", CaptureDeviceType::video, {}, camera.uniqueID, camera.uniqueID, false,
                   "Video input device is not found"},
        // The default microphone, on until the answer, is switched off.
        ToggleCase{"noMicrophone", CaptureDeviceType::audio, {}, std::nullopt, std::nullopt, true,
                   "Audio input device is not found"}),
    [](const ::testing::TestParamInfo<ToggleCase>& testCase) { return std::string(testCase.param.name); });

// A window shown beside the capture that belongs to its overlay (the
// tutorial's card) stays above the overlay when the scene's windows come
// back over other programs' after an alert: below it, the card would show
// only through the selection's opening, as a strip along the selection.
TEST_F(CaptureInputsTest, AWindowBesideTheCaptureStaysAboveTheOverlayAfterAnAlert)
{
    const QRectF area(200, 150, 300, 200);
    showSelection(area);
    QWidget* overlay = scene->windows().overlayWindow();
    ASSERT_NE(overlay, nullptr);
    QWidget card(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    // The area's right edge is at 200 + 300 = 500, so the card begins at 498 and overlaps the
    // selection by two pixels.
    card.setGeometry(int(area.right()) - 2, int(area.top()), 120, 80);
    SceneOverlay::belongTo(&card, overlay);
    card.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&card));
    // Reads the stacking order anew at each call; a higher index is nearer the top. A window
    // missing from the list has index -1, so a missing card never counts as above.
    const auto above = [&] {
        const QList<quint32> stack = testing::stackingOrder();
        return stack.indexOf(quint32(card.winId())) > stack.indexOf(quint32(overlay->winId()));
    };
    // The order has to be right before the alert, or the last check would not show that it was
    // kept.
    ASSERT_TRUE(above());

    // No camera is attached in this test, so the toggle ends in the alert that lowers the windows
    // and raises them again.
    scene->inputs().toggleInputDevice(CaptureDeviceType::video);
    ASSERT_TRUE(testing::processEventsUntil([&] { return !alerts->errors.isEmpty(); }));
    EXPECT_EQ(alerts->errors, QStringList{QStringLiteral("Video input device is not found")});
    EXPECT_TRUE(scene->windows().isFloating());
    EXPECT_TRUE(above()) << "the card went under the overlay";
}

// The devices are listed on a thread of their own, which a sound server slow
// to answer holds up: the microphone key switches the server's default
// microphone on at once, so that a recording started before the answer
// records it, as the toolbar shows. The answer then names the microphone the
// desktop chose, unless the key was pressed again meanwhile.
TEST_F(CaptureInputsTest, TheMicrophoneKeySwitchesTheDefaultMicrophoneOnBeforeTheDevicesAreListed)
{
    devices->attached[CaptureDeviceType::audio] = {microphone};
    for (const int presses : {1, 2}) {
        SCOPED_TRACE(std::to_string(presses) + " presses");
        // The first round ends with the microphone stored, so the second needs the setting emptied
        // to start from the same state.
        inputSettings->setDeviceID(std::nullopt, CaptureDeviceType::audio);
        // Holding the answers keeps open the moment between the key press and the device list,
        // which the next check looks into.
        devices->holdAnswers();
        scene->inputs().toggleInputDevice(CaptureDeviceType::audio);
        EXPECT_EQ(recordedMicrophone(*inputSettings), CaptureDevice::soundServerDefaultMicrophone());
        // The second press comes while the answer is still held and switches the microphone off
        // again. The late answer must not switch it back on.
        if (presses == 2)
            scene->inputs().toggleInputDevice(CaptureDeviceType::audio);
        devices->letAnswersGo();
        // This question is asked after the held ones, so its answer shows that they have been
        // dealt with.
        ASSERT_NO_FATAL_FAILURE(waitForTheDevicesAnswers(*devices));
        // One press ends with alsa_input.test stored, two presses with nothing stored.
        EXPECT_EQ(storedString(QStringLiteral("audioInput")),
                  presses == 1 ? std::optional(microphone.uniqueID) : std::nullopt);
    }
}

// Sends one action of each kind and reads the store afterwards. The keys and words expected here
// are the stored form itself, so a change to either shows up in this test.
TEST_F(CaptureInputsTest, SettingsMenuActionsStoreTheirChoice)
{
    devices->attached[CaptureDeviceType::audio] = {microphone};

    scene->inputs().performCaptureSettingsAction(CaptureSettingsAction::selectScreenshotQuality(ScreenshotSize::large));
    scene->inputs().performCaptureSettingsAction(CaptureSettingsAction::selectVideoFormat(VideoFormat::gif));
    scene->inputs().performCaptureSettingsAction(CaptureSettingsAction::selectVideoQuality(VideoQuality::high));
    scene->inputs().performCaptureSettingsAction(CaptureSettingsAction::selectInput(microphone, CaptureDeviceType::audio));

    EXPECT_EQ(storedString(QStringLiteral("screenshotQuality")), QStringLiteral("large"));
    EXPECT_EQ(storedString(QStringLiteral("videoFormat")), QStringLiteral("gif"));
    EXPECT_EQ(storedString(QStringLiteral("videoQuality")), QStringLiteral("high"));
    EXPECT_EQ(storedString(QStringLiteral("audioInput")), microphone.uniqueID);
}

class DeniedDeviceTest : public CaptureInputsTest, public ::testing::WithParamInterface<CaptureDeviceType> {};

// The denied alert is the real message box; the test reads and closes it.
TEST_P(DeniedDeviceTest, TurnsTheDeviceOffBehindAnAlertAboveTheLoweredWindows)
{
    const CaptureDeviceType type = GetParam();
    const CaptureDevice& device = type == CaptureDeviceType::video ? camera : microphone;
    const QString key = type == CaptureDeviceType::video ? QStringLiteral("videoInput") : QStringLiteral("audioInput");
    devices->attached[type] = {device};
    // The device has to be switched on first, or its absence from the settings at the end would
    // say nothing.
    inputSettings->setDeviceID(device.uniqueID, type);
    showSelection(QRectF(200, 150, 300, 200));
    QWidget* overlay = scene->windows().selectionController()->selectionView();
    ASSERT_TRUE(overlay->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QString shownText;
    // Empty until the alert has been seen, which also lets the wait below know that the closer has
    // done its work.
    std::optional<bool> floatingWhileShown;
    std::optional<bool> overlayOnTopWhileShown;
    QTimer closer;
    // Polls for the alert and closes it through its first button. The readings are taken before
    // the click, because closing the alert brings the windows back up.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (QMessageBox* alert = testing::shownAlert()) {
            shownText = alert->text() + alert->informativeText();
            floatingWhileShown = scene->windows().isFloating();
            overlayOnTopWhileShown = overlay->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
            alert->buttons().front()->click();
        }
    });
    closer.start(20);

    scene->inputs().handleDevicePermission(type, false);
    // Waits for both halves: isFloating() alone could be true before the alert has even appeared.
    ASSERT_TRUE(waitFor([&] { return floatingWhileShown.has_value() && scene->windows().isFloating(); }));

    const DeviceAccessDeniedAlert expected = DeviceAccessDeniedAlert::forDevice(type);
    EXPECT_EQ(shownText, expected.messageText + expected.informativeText);
    EXPECT_EQ(floatingWhileShown, false);
    EXPECT_EQ(overlayOnTopWhileShown, false);
    EXPECT_TRUE(scene->windows().isFloating());
    EXPECT_TRUE(overlay->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // The setting is emptied and the flag set together: for the camera, videoInput is gone and
    // cleared_videoInput is true.
    EXPECT_EQ(storedString(key), std::nullopt);
    EXPECT_EQ(storedFlag(QStringLiteral("cleared_") + key), true);
}

INSTANTIATE_TEST_SUITE_P(CaptureInputs, DeniedDeviceTest,
                         ::testing::Values(CaptureDeviceType::video, CaptureDeviceType::audio),
                         [](const ::testing::TestParamInfo<CaptureDeviceType>& testCase) {
                             return std::string(testCase.param == CaptureDeviceType::video ? "camera" : "microphone");
                         });

// An alert the scene opens over its windows comes beside the selection and
// its controls, where it covers neither, rather than at the screen's centre
// over a selection in the middle of the screen and its toolbar.
TEST_F(CaptureInputsTest, AnAlertOfTheSceneCoversNeitherTheSelectionNorItsToolbar)
{
    const QRect screenArea = screen().geometry();
    // Stepping back half the size from the centre puts the area in the middle. On a screen of 1920
    // by 1080 the centre is (960, 540) and the area begins at (760, 440).
    const QRectF area(QRectF(screenArea).center() - QPointF(200, 100), QSizeF(400, 200));
    showSelection(area);
    ASSERT_NE(scene->windows().toolbarWindowController(), nullptr);
    QWidget* toolbar = scene->windows().toolbarWindowController()->window();
    // The window's frame is reliable only after it has been placed, so the wait comes before the
    // frames are read.
    ASSERT_TRUE(testing::waitUntilPlaced(*toolbar->windowHandle()));
    const QRect controls = scene->windows().controlsFrame();
    // Makes sure that the controls' frame takes in the toolbar, since the alert's place is judged
    // against that frame.
    ASSERT_TRUE(controls.contains(toolbar->frameGeometry()));

    std::optional<QRect> placed;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        QMessageBox* alert = testing::shownAlert();
        // An alert that is not there yet, or not yet in its place, is left for the timer's next
        // tick.
        if (!alert || !testing::waitUntilPlaced(*alert->windowHandle()))
            return;
        // Read before the click that closes the alert. The frame includes the title bar and
        // borders, which could cover the selection too.
        placed = alert->frameGeometry();
        alert->buttons().front()->click();
    });
    closer.start(20);
    scene->inputs().handleDevicePermission(CaptureDeviceType::video, false);
    ASSERT_TRUE(waitFor([&] { return placed.has_value() && scene->windows().isFloating(); }));

    EXPECT_FALSE(placed->intersects(controls)) << "the alert covers the selection or its controls";
    EXPECT_FALSE(placed->intersects(toolbar->frameGeometry()));
    EXPECT_TRUE(screenArea.contains(*placed));
}

TEST_F(CaptureInputsTest, PermissionPromptsLowerTheWindowsUntilTheAnswer)
{
    // Starting a request lowers the windows and the answer raises them, so the two calls belong
    // together as a pair.
    scene->inputs().devicePermissionRequestDidStart();
    EXPECT_FALSE(scene->windows().isFloating());

    scene->inputs().handleDevicePermission(CaptureDeviceType::audio, true);
    EXPECT_TRUE(scene->windows().isFloating());
}

TEST_F(CaptureInputsTest, ModeKeysDoNothingWhileATextIsEdited)
{
    showSelection(QRectF(200, 150, 300, 200));
    ASSERT_NE(scene->windows().toolbarWindowController(), nullptr);
    BottomToolbarViewController* toolbar = scene->windows().toolbarWindowController()->viewController();
    QWidget* window = scene->windows().toolbarWindowController()->window();
    // The keys are sent to this window, which has to be active for its hotkeys to be a fair test.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    ASSERT_FALSE(toolbar->hotkeys().empty());

    // With both devices attached, a key that got through to a device toggle would store one, so
    // the empty settings below really show that nothing happened.
    devices->attached[CaptureDeviceType::video] = {camera};
    devices->attached[CaptureDeviceType::audio] = {microphone};

    scene->inputs().textEditingDidBegin();
    EXPECT_TRUE(scene->isEditingText());
    EXPECT_TRUE(toolbar->hotkeys().empty());
    for (const Qt::Key key : {Qt::Key_V, Qt::Key_G, Qt::Key_W, Qt::Key_M})
        QTest::keyClick(window, key);
    // Mode changes and device answers can come later through the event loop; this gives a key
    // wrongly taken the time to show.
    testing::processEventsFor(std::chrono::milliseconds(100));
    EXPECT_EQ(inputSettings->captureModeType(), CaptureModeType::screenshot);
    EXPECT_EQ(storedString(QStringLiteral("videoInput")), std::nullopt);
    EXPECT_EQ(storedString(QStringLiteral("audioInput")), std::nullopt);

    scene->inputs().textEditingDidEnd();
    EXPECT_FALSE(scene->isEditingText());
    EXPECT_FALSE(toolbar->hotkeys().empty());
    // The same key that did nothing before now switches the mode, which shows that the editing
    // held it back and not a key press gone astray.
    QTest::keyClick(window, Qt::Key_V);
    EXPECT_TRUE(testing::processEventsUntil(
        [&] { return inputSettings->captureModeType() == CaptureModeType::screencast; }));
}

} // namespace
} // namespace orvel
