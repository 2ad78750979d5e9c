#include "SceneActionsFixture.h"

#include "app/capture/toolbars/BottomToolbarViewController.h"
#include "app/capture/toolbars/ToolbarWindowController.h"
#include "app/recording/InputSelectionView.h"
#include "app/recording/RecordingOptions.h"

#include "Platform/testing/XInput.h"

#include <QAbstractButton>
#include <QGraphicsEffect>
#include <QMenu>
#include <QTest>

namespace orvel {
namespace {

namespace XInput = testing::XInput;

const QRectF selection(300, 200, 480, 300);

// The two controls along the stack, or the camera's alone, and 36 points across.
TEST(InputSelectionViewTest, IsLongerByTheMicrophonesControlWhenItShows)
{
    struct Case {
        bool horizontal;
        bool microphoneHidden;
        QSize size;
    };
    for (const Case& each : {Case{true, false, {83, 36}}, Case{true, true, {45, 36}}, Case{false, false, {36, 83}},
                             Case{false, true, {36, 45}}}) {
        InputSelectionView view(each.horizontal);
        view.setControlHidden(InputSelectionView::microphone, each.microphoneHidden);
        EXPECT_EQ(view.sizeHint(), each.size) << each.horizontal << each.microphoneHidden;
    }
}

// The presses on each control's button and arrow, as the toolbar hears them.
class PressJournal final : public QObject, public InputSelectionViewDelegate {
public:
    void inputSelectionViewButtonPressed(InputSelectionView&, int control) override
    {
        presses.append(QStringLiteral("button %1").arg(control));
    }
    void inputSelectionViewDropdownPressed(InputSelectionView&, int control) override
    {
        presses.append(QStringLiteral("arrow %1").arg(control));
    }
    QStringList presses;
};

// Each control tells its own presses by its number; one that cannot be used
// takes none, and is faded.
TEST(InputSelectionViewTest, APressReachesTheDelegateWithItsControlUnlessTheControlIsDisabled)
{
    InputSelectionView view(true);
    PressJournal journal;
    view.setDelegate(&journal);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    const auto pressAll = [&view] {
        for (const auto control : {InputSelectionView::camera, InputSelectionView::microphone}) {
            for (QAbstractButton* part : {view.button(control), view.dropdownButton(control)})
                QTest::mouseClick(part, Qt::LeftButton, {}, part->rect().center());
        }
    };

    pressAll();
    EXPECT_EQ(journal.presses, (QStringList{QStringLiteral("button 0"), QStringLiteral("arrow 0"),
                                            QStringLiteral("button 1"), QStringLiteral("arrow 1")}));

    journal.presses.clear();
    view.setControlEnabled(InputSelectionView::camera, false);
    pressAll();
    EXPECT_EQ(journal.presses, (QStringList{QStringLiteral("button 1"), QStringLiteral("arrow 1")}));
    EXPECT_NE(view.dropdownControl(InputSelectionView::camera)->graphicsEffect(), nullptr);
    EXPECT_EQ(view.dropdownControl(InputSelectionView::microphone)->graphicsEffect(), nullptr);
}

// A device chosen with the real pointer in the menu under a control's arrow;
// the control then offers to turn it off.
struct DeviceChoiceCase {
    const char* name;
    CaptureDeviceType type;
    CaptureDevice device;
    const char* key;
    // The control's tooltip once the device is on.
    const char* toolTip;
};

// A scene whose toolbar shows the camera and microphone controls.
class SceneInputsTest : public tests::SceneActionsTest {
protected:
    InputSelectionView& inputs() const
    {
        return scene->windows().toolbarWindowController()->viewController()->inputSelectionView();
    }
    static QPoint centreOf(const QWidget& widget) { return widget.mapToGlobal(widget.rect().center()); }
};

class DeviceChoiceTest : public SceneInputsTest, public ::testing::WithParamInterface<DeviceChoiceCase> {};

// A scene opened right after the start, while the first listing of the
// devices is under way: the stored camera and microphone are not known to be
// there and show off, as a recording started then would record neither; once
// the listing finds them, they show on by themselves, the camera's picture
// too, as a recording started then records them.
TEST_F(SceneInputsTest, TheStoredDevicesShowOnOnceTheListingUnderWayFindsThem)
{
    const CaptureDevice camera{QStringLiteral("/dev/video7"), QStringLiteral("Test Camera")};
    const CaptureDevice microphone{QStringLiteral("sine"), QStringLiteral("Sine Source")};
    inputSettings->setDeviceID(camera.uniqueID, CaptureDeviceType::video);
    inputSettings->setDeviceID(microphone.uniqueID, CaptureDeviceType::audio);
    inputSettings->setCaptureMode(CaptureModeType::screencast);
    devices->holdAnswers();
    showSelection(selection);
    ASSERT_NE(scene->windows().toolbarWindowController(), nullptr);
    ASSERT_TRUE(waitFor([&] { return inputs().button(InputSelectionView::microphone)->isVisible(); }));
    EXPECT_FALSE(inputs().isOn(InputSelectionView::camera));
    EXPECT_FALSE(inputs().isOn(InputSelectionView::microphone));
    EXPECT_EQ(scene->windows().webcamScene()->webcamView(), nullptr);
    EXPECT_FALSE(recordedMicrophone(*inputSettings));

    devices->attached[CaptureDeviceType::video] = {camera};
    devices->attached[CaptureDeviceType::audio] = {microphone};
    devices->letAnswersGo();
    EXPECT_TRUE(waitFor([&] { return inputs().isOn(InputSelectionView::microphone); }))
        << "the toolbar shows the microphone off while a recording would record it";
    EXPECT_EQ(recordedMicrophone(*inputSettings), microphone);
    EXPECT_TRUE(waitFor([&] { return inputs().isOn(InputSelectionView::camera); }))
        << "the toolbar shows the camera off while it is attached";
    EXPECT_TRUE(waitFor([&] { return scene->windows().webcamScene()->webcamView() != nullptr; }))
        << "the camera shows on with no picture of it to record";
}

TEST_P(DeviceChoiceTest, StoresTheChosenDeviceAndTheControlOffersToTurnItOff)
{
    const DeviceChoiceCase& choice = GetParam();
    const InputSelectionView::Control control
        = choice.type == CaptureDeviceType::video ? InputSelectionView::camera : InputSelectionView::microphone;
    devices->attached[choice.type] = {choice.device};
    UserDefaults::standard().removeObject(QString::fromLatin1(choice.key));
    inputSettings->setCaptureMode(CaptureModeType::screencast);
    showSelection(selection);
    ASSERT_NE(scene->windows().toolbarWindowController(), nullptr);
    ASSERT_TRUE(waitFor([&] { return inputs().dropdownButton(control)->isVisible(); }));

    XInput::click(centreOf(*inputs().dropdownButton(control)));
    BottomToolbarViewController* toolbar = scene->windows().toolbarWindowController()->viewController();
    ASSERT_TRUE(waitFor([&] { return toolbar->devicesMenu() && toolbar->devicesMenu()->isVisible(); }));
    QMenu& menu = *toolbar->devicesMenu();
    QAction* entry = menu.actions().value(2);
    ASSERT_NE(entry, nullptr);
    ASSERT_EQ(entry->text(), choice.device.name);
    XInput::click(menu.mapToGlobal(menu.actionGeometry(entry).center()));

    ASSERT_TRUE(waitFor([&] { return UserDefaults::standard().value<QString>(QString::fromLatin1(choice.key)).has_value(); }));
    EXPECT_EQ(UserDefaults::standard().value<QString>(QString::fromLatin1(choice.key)), choice.device.uniqueID);
    ASSERT_TRUE(waitFor([&] { return inputs().isOn(control); }));

    for (const QAbstractButton* part : {inputs().button(control), inputs().dropdownButton(control)})
        EXPECT_EQ(part->toolTip(), QString::fromUtf8(choice.toolTip));
}

INSTANTIATE_TEST_SUITE_P(
    SceneDeviceControls, DeviceChoiceTest,
    ::testing::Values(DeviceChoiceCase{"camera", CaptureDeviceType::video,
                                       CaptureDevice{QStringLiteral("/dev/video7"), QStringLiteral("Test Camera")},
                                       "videoInput", "Camera Off  |  W"},
                      DeviceChoiceCase{"microphone", CaptureDeviceType::audio,
                                       CaptureDevice{QStringLiteral("alsa_input.test"), QStringLiteral("Test Microphone")},
                                       "audioInput", "Microphone Off  |  M"}),
    [](const ::testing::TestParamInfo<DeviceChoiceCase>& testCase) { return std::string(testCase.param.name); });

} // namespace
} // namespace orvel
