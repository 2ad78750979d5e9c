/*
 * Exercises the parts of the capture toolbars on live widgets: mode buttons, the loading button,
 * the annotation palette with its picker window, the fade and the device menus. Some tests build
 * one view by itself. Those on ToolbarFixture prepare the fake devices and the stored settings,
 * call makeWindows and then click real buttons or call the toolbar. What follows is read back from
 * the views or from the scene that records what the toolbars report. Results that come through the
 * event loop are awaited with a time limit.
 */
#include "app/capture/toolbars/tests/ToolbarFixture.h"

#include "app/annotationtools/AnnotationColorsHelper.h"
#include "app/annotationtools/AnnotationsFloatingColorPickerView.h"
#include "app/capture/toolbars/LoadingButton.h"
#include "app/capture/toolbars/ModeSelectionView.h"
#include "app/capture/toolbars/InputItemsMenu.h"
#include "app/recording/InputSelectionView.h"

#include <QApplication>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

#include <algorithm>

using namespace orvel;
using namespace orvel::testing;

namespace {

// The colour in the middle of a mode button's picture.
QColor centreOfPicture(const QPushButton& button)
{
    // The middle is taken from the image's own width and height, since a high-density pixmap can
    // hold more pixels than iconSize() says.
    const QImage picture = button.icon().pixmap(button.iconSize()).toImage();
    return picture.pixelColor(picture.width() / 2, picture.height() / 2);
}

TEST(ModeSelectionViewTest, SelectingTintsTheModeAndGreysTheOthersOnce)
{
    ModeSelectionView view(true);
    // The constructor's flag picks the layout: true gives a row of 129 by 36, false a column of 36
    // by 86.
    EXPECT_EQ(view.sizeHint(), QSize(129, 36));
    EXPECT_EQ(ModeSelectionView(false).sizeHint(), QSize(36, 86));
    for (const auto mode : {CaptureModeType::screenshot, CaptureModeType::screencast, CaptureModeType::gif})
        EXPECT_EQ(view.buttonTint(mode), std::nullopt) << "untinted until the first selection";

    view.select(CaptureModeType::screencast);
    EXPECT_EQ(view.buttonTint(CaptureModeType::screencast), ModeSelectionView::selectedTint());
    EXPECT_EQ(view.buttonTint(CaptureModeType::screenshot), ModeSelectionView::normalTint());
    EXPECT_EQ(view.buttonTint(CaptureModeType::gif), ModeSelectionView::normalTint());
    // This looks at the picture itself, where buttonTint() only tells what the view reports. rgb()
    // leaves the alpha out, so only the colour counts.
    EXPECT_EQ(centreOfPicture(*view.screencastButton()).rgb(), ModeSelectionView::selectedTint().rgb());

    // A selection of the current mode changes nothing, not even a grey button
    // tinted by hand.
    view.gifButton()->setIcon(QIcon());
    view.select(CaptureModeType::screencast);
    // The emptied icon serves as a marker: tinting the buttons again would give this one a
    // picture.
    EXPECT_TRUE(view.gifButton()->icon().isNull());
}

TEST(ModeSelectionViewTest, ButtonsCarryTheirModeToTheDelegate)
{
    // Declared before the view and so destroyed after it; the view's delegate outlives the view.
    struct Receiver final : QObject, ModeSelectionViewDelegate {
        std::vector<CaptureModeType> modes;
        void modeSelectionView(AnyModeSelectionView&, CaptureModeType mode) override { modes.push_back(mode); }
    } receiver;
    ModeSelectionView view(false);
    view.setDelegate(&receiver);
    for (QPushButton* button : view.allButtons())
        button->click();
    // The vectors are compared in order, so this also fixes the order of allButtons(): screenshot,
    // screencast, GIF.
    EXPECT_EQ(receiver.modes,
              (std::vector{CaptureModeType::screenshot, CaptureModeType::screencast, CaptureModeType::gif}));
}

// What one state must look like once applied: the picture's name, whether the button takes clicks
// and whether the spinner shows.
struct LoadingStateCase {
    LoadingButtonState state;
    const char* image;
    bool interaction;
    bool spinner;
};

TEST(LoadingButtonTest, EachStateShowsItsPictureSpinnerAndClicks)
{
    const LoadingStateCase cases[] = {
        {LoadingButtonState::loading, "icon_shutter", false, true},
        {LoadingButtonState::recording, "icon_screencast_stop", true, false},
        {LoadingButtonState::timerTicking, "icon_shutter", true, false},
        {LoadingButtonState::notLoading, "icon_shutter", true, false},
    };
    LoadingButton button;
    // A name that no row of the table uses, so the check below can tell a kept picture from one
    // the recording state has put in.
    button.setImageName(QStringLiteral("icon_shutter_screenshot"));
    button.setButtonState(LoadingButtonState::recording);
    EXPECT_EQ(button.imageName(), QStringLiteral("icon_shutter_screenshot")) << "a state shows once applied";
    for (const LoadingStateCase& each : cases) {
        button.setButtonState(each.state);
        // Setting the state only stores it; this second call changes the picture, the spinner and
        // the handling of clicks.
        button.updateAppearance(button.buttonState());
        EXPECT_EQ(button.imageName(), QLatin1String(each.image));
        EXPECT_EQ(button.isUserInteractionEnabled(), each.interaction);
        // The attribute is the reverse of interaction: while it is set, Qt passes mouse events
        // over the button to what lies beneath.
        EXPECT_EQ(button.testAttribute(Qt::WA_TransparentForMouseEvents), !each.interaction);
        // The button is never shown in this test, so isVisible() would be false for every state.
        // isVisibleTo() asks whether the spinner would show if the button did.
        EXPECT_EQ(button.loadingIndicator()->isVisibleTo(&button), each.spinner);
    }
}

TEST(LoadingButtonTest, ClicksFallThroughWhileLoading)
{
    QWidget below;
    below.resize(100, 100);
    // The parent on the stack owns the button and deletes it.
    auto* button = new LoadingButton(&below);
    button->setGeometry(0, 0, 60, 60);
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
    below.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&below));
    button->updateAppearance(LoadingButtonState::loading);
    // childAt() passes over widgets that are transparent for mouse events, so at (30, 30), the
    // middle of the 60 by 60 button, it finds no child.
    EXPECT_EQ(below.childAt(30, 30), nullptr);
    // The click is sent to the window and not to the button, so that Qt's own hit test chooses the
    // receiver. Sent to the button widget, it would skip the very step under test.
    QTest::mouseClick(below.windowHandle(), Qt::LeftButton, {}, QPoint(30, 30));
    EXPECT_EQ(clicks, 0);
    button->updateAppearance(LoadingButtonState::notLoading);
    EXPECT_EQ(below.childAt(30, 30), button);
    QTest::mouseClick(below.windowHandle(), Qt::LeftButton, {}, QPoint(30, 30));
    EXPECT_EQ(clicks, 1);
}

// Gives the palette, picker and fade tests a suite name of their own on the shared fixture.
class ToolbarColorsTest : public ToolbarFixture {};

TEST_F(ToolbarColorsTest, TheFirstColourBecomesCurrent)
{
    makeWindows();
    BottomToolbarViewController& toolbar = bottomToolbar();
    // An empty palette is allowed and leaves the picker without a current colour.
    toolbar.setAnnotationColors({});
    EXPECT_TRUE(toolbar.colorsPickerView().annotationColors().empty());
    EXPECT_EQ(toolbar.colorsPickerView().selectedColor(), std::nullopt);

    const std::vector<AnnotationColor> palette = AnnotationColorsHelper::defaultColors();
    // An ASSERT, because palette[3] is read further down and must exist.
    ASSERT_EQ(palette.size(), 5u);
    toolbar.setAnnotationColors(palette);
    EXPECT_EQ(toolbar.colorsPickerView().selectedColor(), palette.front());
    // The current colour shows in two places, as the picker's selection and as the palette's round
    // swatch, and both have to follow each change.
    EXPECT_EQ(toolbar.annotationsView().roundViewColor(), toQColor(palette.front().color));

    toolbar.selectColor(palette[3]);
    EXPECT_EQ(toolbar.colorsPickerView().selectedColor(), palette[3]);
    EXPECT_EQ(toolbar.annotationsView().roundViewColor(), toQColor(palette[3].color));
}

TEST_F(ToolbarColorsTest, ThePickerOpensUnderThePaletteAndClosesOnAChoice)
{
    makeWindows();
    BottomToolbarViewController& toolbar = bottomToolbar();
    const std::vector<AnnotationColor> palette = AnnotationColorsHelper::defaultColors();
    toolbar.setAnnotationColors(palette);

    toolbar.setColorPickerVisible(false);
    EXPECT_EQ(toolbar.colorsPickerWindow(), nullptr) << "closing without a window does nothing";

    toolbar.annotationsView().roundView()->click();
    ASSERT_TRUE(toolbar.colorPickerVisible());
    // Guarded, because the second opening below replaces this window and may delete it; the
    // pointer then turns null instead of dangling.
    QPointer<QWidget> first = toolbar.colorsPickerWindow();
    ASSERT_NE(first, nullptr);
    // The picker is a window of its own with a geometry in screen coordinates, so the palette and
    // the swatch are mapped to the screen before they are compared with it.
    const QRect paletteOnScreen(toolbar.annotationsView().mapToGlobal(QPoint(0, 0)), toolbar.annotationsView().size());
    const QWidget& dot = *toolbar.annotationsView().roundView();
    const QRect dotOnScreen(dot.mapToGlobal(QPoint(0, 0)), dot.size());
    const QSize picker = toolbar.colorsPickerView().sizeHint();
    // QRect::bottom() is the last row inside, so 1 is added to reach the edge and 4 for the gap. A
    // palette 36 high that starts at 516 has its bottom() at 551, and the picker starts at 556.
    EXPECT_EQ(first->geometry(), QRect(QPoint(dotOnScreen.left(), paletteOnScreen.bottom() + 1 + 4), picker))
        << "it hangs under the colour swatch";
    EXPECT_GT(picker.height(), picker.width()) << "a column under the bottom toolbar";

    toolbar.setColorPickerVisible(true);
    EXPECT_NE(toolbar.colorsPickerWindow(), first.data()) << "a second opening replaces the window";
    // The old window may be deleted already or only hidden until the event loop deletes it; either
    // will do.
    EXPECT_TRUE(!first || first->isHidden());

    // One click on a swatch must do three things: report the colour to the delegate, make it
    // current and close the picker.
    toolbar.colorsPickerView().swatch(2)->click();
    EXPECT_EQ(scene->colors, std::vector{palette[2]});
    EXPECT_EQ(toolbar.colorsPickerView().selectedColor(), palette[2]);
    EXPECT_FALSE(toolbar.colorPickerVisible());
    EXPECT_EQ(toolbar.colorsPickerWindow(), nullptr);
}

TEST_F(ToolbarColorsTest, ToolChoiceAndWindowMovesCloseThePicker)
{
    makeWindows();
    BottomToolbarViewController& toolbar = bottomToolbar();
    toolbar.setAnnotationColors(AnnotationColorsHelper::defaultColors());
    // Each closer is run on a freshly opened picker: a choice of tool, a move of the toolbar's
    // window and a change of its size.
    const std::function<void()> closers[] = {
        [&] { toolbar.selectAnnotationMode(AnnotationMode::text); },
        [&] { bottom->window()->move(bottom->window()->pos() + QPoint(10, 0)); },
        [&] { bottom->window()->resize(bottom->window()->size() + QSize(5, 0)); },
    };
    for (const auto& close : closers) {
        toolbar.annotationsView().roundView()->click();
        ASSERT_NE(toolbar.colorsPickerWindow(), nullptr);
        close();
        // Move and resize events may arrive only once the event loop runs, hence the wait. Its
        // result is dropped because the next line checks the same condition.
        processEventsUntil([&] { return toolbar.colorsPickerWindow() == nullptr; }, std::chrono::seconds(2));
        EXPECT_EQ(toolbar.colorsPickerWindow(), nullptr);
        EXPECT_FALSE(toolbar.colorPickerVisible());
    }
    // The first closer chose the text tool; moving and resizing the window afterwards leave that
    // choice alone.
    EXPECT_EQ(toolbar.annotationsView().selectedMode(), AnnotationMode::text);
}

TEST_F(ToolbarColorsTest, NearTheScreenBottomThePickerOpensAbove)
{
    makeWindows();
    const QRect screen = bottom->window()->screen()->geometry();
    // Sets the 68 high window flush with the lower edge of the screen. On a screen whose rows run
    // from 0 to 1079 that is y = 1079 + 1 - 68 = 1012.
    bottom->window()->move(200, screen.bottom() + 1 - 68);
    processEventsUntil([&] { return bottom->window()->y() == screen.bottom() + 1 - 68; }, std::chrono::seconds(2));
    BottomToolbarViewController& toolbar = bottomToolbar();
    toolbar.setAnnotationColors(AnnotationColorsHelper::defaultColors());
    const QRect paletteOnScreen(toolbar.annotationsView().mapToGlobal(QPoint(0, 0)), toolbar.annotationsView().size());
    const QSize picker = toolbar.colorsPickerView().sizeHint();
    // The frame is asked for without opening the picker, so only the choice of place is tested
    // here.
    const QRect frame = toolbar.colorPickerFrame();
    EXPECT_EQ(frame.size(), picker);
    // Both sides are edges, one past the last row. With the palette's edge at 1064 and a picker 40
    // wide, the frame's edge would lie at 1064 - 40 - 4 = 1020.
    EXPECT_EQ(frame.bottom() + 1, paletteOnScreen.bottom() + 1 - picker.width() - 4)
        << "the distance is taken from the picker's width";
}

TEST_F(ToolbarColorsTest, TheVerticalToolbarsPickerOpensLeftOfItsPaletteLevelWithTheSwatch)
{
    makeWindows();
    EmbeddedToolbarViewController& toolbar = embeddedToolbar();
    toolbar.setAnnotationColors(AnnotationColorsHelper::defaultColors());
    const QRect paletteOnScreen(toolbar.annotationsView().mapToGlobal(QPoint(0, 0)), toolbar.annotationsView().size());
    const QWidget& dot = *toolbar.annotationsView().roundView();
    const QRect dotOnScreen(dot.mapToGlobal(QPoint(0, 0)), dot.size());
    const QSize picker = toolbar.colorsPickerView().sizeHint();
    EXPECT_GT(picker.width(), picker.height());
    // The fixture leaves this toolbar faded out, but click() triggers an enabled button directly,
    // without a mouse event that would have to hit it.
    toolbar.annotationsView().roundView()->click();
    ASSERT_NE(toolbar.colorsPickerWindow(), nullptr);
    const QRect frame = toolbar.colorsPickerWindow()->geometry();
    EXPECT_EQ(frame, toolbar.colorPickerFrame());
    EXPECT_EQ(frame.size(), picker);
    // The picker's right edge lies 4 short of the palette's left one: with a palette starting at
    // 934, the frame's right() is 929.
    EXPECT_EQ(frame.right() + 1 + 4, paletteOnScreen.left());
    // The swatch is 23 high, so its middle lies on a half pixel.
    EXPECT_NEAR(QRectF(frame).center().y(), QRectF(dotOnScreen).center().y(), 0.5)
        << "the row of swatches is level with the colour swatch";
}

TEST_F(ToolbarColorsTest, ThePalettesFitTheirToolbarsBesideTheShutter)
{
    makeWindows();
    // The bottom toolbar: a 255 by 36 row ending 15 left of the shutter,
    // inside the 630 wide window before and after a recording widens it.
    BottomToolbarViewController& bottomBar = bottomToolbar();
    const QRect row = bottomBar.annotationsView().geometry();
    EXPECT_EQ(row.size(), QSize(255, 36));
    // The button's position is mapped to the toolbar because its own geometry() is relative to its
    // direct parent, which need not be the toolbar.
    EXPECT_EQ(row.right() + 1 + 15, bottomBar.recordButton()->mapTo(&bottomBar, QPoint(0, 0)).x());
    EXPECT_EQ(row.center().y(), bottomBar.rect().center().y());
    EXPECT_TRUE(bottomBar.rect().contains(row)) << row.x() << " in a window of " << bottomBar.width();

    // The vertical toolbar: a 36 by 235 column 15 below the shutter and 15
    // inside the right edge, inside the window also once it is 550 high.
    EmbeddedToolbarViewController& column = embeddedToolbar();
    const QRect palette = column.annotationsView().geometry();
    EXPECT_EQ(palette.size(), QSize(36, 235));
    // In the 85 wide window the palette starts at 85 - 15 - 36 = 34, so its right() is 69 and 69 +
    // 1 + 15 gives 85 again.
    EXPECT_EQ(palette.right() + 1 + 15, column.width());
    const QRect shutter(column.recordButton()->mapTo(&column, QPoint(0, 0)), column.recordButton()->size());
    EXPECT_EQ(palette.top(), shutter.bottom() + 1 + 15);
    // The window is 585 high at this point, so 550 is a tighter limit than the window itself would
    // set.
    EXPECT_LE(palette.bottom() + 1, 550) << "still inside while recording";
}

TEST_F(ToolbarColorsTest, FadeRunsOnChangesOnlyAndAtOnceWhenNotAnimated)
{
    makeWindows();
    EmbeddedToolbarViewController& toolbar = embeddedToolbar();
    // makeWindows hid this toolbar without animation, so the fade in starts from exactly 0.
    ASSERT_TRUE(toolbar.isHidden());
    EXPECT_EQ(toolbar.contentOpacity(), 0.0);

    // How far the fade has come after some time depends on how busy the
    // machine is; that it starts where the toolbar was does not.
    toolbar.setHidden(false);
    EXPECT_EQ(toolbar.contentOpacity(), 0.0) << "the fade takes a while";
    // The same value again in the middle of the fade must not stop it: the opacity still has to
    // reach 1.
    toolbar.setHidden(false);
    ASSERT_TRUE(processEventsUntil([&] { return toolbar.contentOpacity() == 1.0; }, std::chrono::seconds(3)));

    toolbar.setHidden(false);
    processEventsFor(std::chrono::milliseconds(50));
    EXPECT_EQ(toolbar.contentOpacity(), 1.0) << "the same value runs no animation";

    bottomToolbar().setHidden(true);
    // The first call has only started a fade out. This one brings no new value, but without
    // animation it must still end at 0 before any event is processed.
    bottomToolbar().setHidden(true, false);
    EXPECT_EQ(bottomToolbar().contentOpacity(), 0.0) << "at once, although it was already hidden";
    // The painted region goes with the fade: empty for the toolbar at opacity 0, not empty for the
    // one at 1.
    EXPECT_TRUE(bottomToolbar().paintedRegion().isEmpty());
    EXPECT_FALSE(toolbar.paintedRegion().isEmpty());
}

// Opens the device menus the way a user does and turns them into lists of text that can be
// compared.
class DeviceMenuTest : public ToolbarFixture {
protected:
    // Clicks the dropdown of the camera or the microphone and waits up to two seconds, as the menu
    // may come only after the click returns. Without a menu the result is null, so callers assert
    // it before use.
    InputItemsMenu* openMenu(CaptureDeviceType type)
    {
        bottomToolbar().inputSelectionView().dropdownButton(type == CaptureDeviceType::video ? InputSelectionView::camera
                                                                                            : InputSelectionView::microphone)
            ->click();
        processEventsUntil([&] { return bottomToolbar().devicesMenu() != nullptr; }, std::chrono::seconds(2));
        return qobject_cast<InputItemsMenu*>(bottomToolbar().devicesMenu());
    }

    // A checked entry gets a tick after its text, so one comparison covers the order, the titles
    // and the check mark.
    static QStringList titles(const QMenu& menu)
    {
        QStringList result;
        for (const QAction* item : menu.actions())
            result << item->text() + (item->isChecked() ? QStringLiteral(" ✓") : QString());
        return result;
    }
};

TEST_F(DeviceMenuTest, ListsTheMicrophonesWithNoneChecked)
{
    devices->attached[CaptureDeviceType::audio] = {{"mic-1", "Desk Microphone"}, {"mic-2", "Headset"}};
    // Stored before makeWindows, which brings the toolbars in step with the settings; the
    // microphone is among the inputs shown for screencasts.
    inputSettings()->setCaptureMode(CaptureModeType::screencast);
    makeWindows();
    InputItemsMenu* menu = openMenu(CaptureDeviceType::audio);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(titles(*menu),
              (QStringList{"Audio Input", "No Microphone ✓", "Desk Microphone", "Headset"}));
    EXPECT_TRUE(menu->isVisible());

    // The heading and the entry for no microphone come first, so index 3 is the second device, the
    // headset.
    menu->actions().at(3)->trigger();
    ASSERT_EQ(scene->settingsActions.size(), 1u);
    EXPECT_EQ(scene->settingsActions.front(),
              CaptureSettingsAction::selectInput(CaptureDevice{"mic-2", "Headset"}, CaptureDeviceType::audio));
    menu->close();
}

TEST_F(DeviceMenuTest, ChecksTheStoredDeviceAndStillOffersNoneWithoutCameras)
{
    devices->attached[CaptureDeviceType::video] = {{"cam-1", "Front Camera"}, {"cam-2", "Document Camera"}};
    // Only the ID is stored; the title expected below comes from the attached device that has it.
    inputSettings()->setDeviceID(QStringLiteral("cam-2"), CaptureDeviceType::video);
    makeWindows();
    InputItemsMenu* menu = openMenu(CaptureDeviceType::video);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(titles(*menu), (QStringList{"Video Input", "No Camera", "Front Camera", "Document Camera ✓"}));
    menu->close();
    // The closed menu must be gone first. openMenu waits only until devicesMenu() is not null and
    // would otherwise hand back the old one.
    processEventsUntil([&] { return bottomToolbar().devicesMenu() == nullptr; }, std::chrono::seconds(2));

    devices->attached[CaptureDeviceType::video].clear();
    menu = openMenu(CaptureDeviceType::video);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(titles(*menu), (QStringList{"Video Input", "No Camera ✓"})) << "a stored camera no longer attached";
    menu->actions().at(1)->trigger();
    EXPECT_EQ(scene->settingsActions.back(), CaptureSettingsAction::selectInput(std::nullopt, CaptureDeviceType::video));
    menu->close();
}

// A sound server that hangs holds the listing: the menu opens at once with
// the devices as last listed and the server's default microphone, chosen
// before the server named it, checked. The listing that comes while the menu
// is open fills it in; one that comes after it closed opens no menu.
TEST_F(DeviceMenuTest, OpensAtOnceWithWhatIsKnownWhileTheListingWaitsAndNeverByItselfLater)
{
    const CaptureDevice desk{"mic-1", "Desk Microphone"};
    const CaptureDevice headset{"mic-2", "Headset"};
    devices->attached[CaptureDeviceType::audio] = {desk};
    inputSettings()->setCaptureMode(CaptureModeType::screencast);
    inputSettings()->setDeviceID(CaptureDevice::soundServerDefaultMicrophone().uniqueID, CaptureDeviceType::audio);
    makeWindows();
    // Puts a query of its own behind the toolbar's and waits for the answer; once it is there, the
    // toolbar's earlier query has been answered as well.
    const auto answered = [&] {
        bool done = false;
        devices->devices(CaptureDeviceType::audio, [&](const std::vector<CaptureDevice>&) { done = true; });
        return processEventsUntil([&] { return done; });
    };
    const QStringList known{"Audio Input", "No Microphone", "Default microphone ✓", "Desk Microphone"};

    devices->holdAnswers();
    InputItemsMenu* menu = openMenu(CaptureDeviceType::audio);
    ASSERT_NE(menu, nullptr) << "no menu while the listing waits";
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(titles(*menu), known);
    // Attached while the listing is held, so the headset can reach the menu only through the
    // answer let go below.
    devices->attached[CaptureDeviceType::audio].push_back(headset);
    devices->letAnswersGo();
    ASSERT_TRUE(answered());
    // The same pointer as before: the open menu is filled in place, not replaced by a second one.
    ASSERT_EQ(bottomToolbar().devicesMenu(), menu);
    EXPECT_EQ(titles(*menu), known + QStringList{"Headset"});
    menu->close();

    devices->holdAnswers();
    menu = openMenu(CaptureDeviceType::audio);
    ASSERT_NE(menu, nullptr);
    // Closed while the answer is still held, so the listing comes back to a toolbar without an
    // open menu.
    menu->close();
    ASSERT_TRUE(processEventsUntil([&] { return bottomToolbar().devicesMenu() == nullptr; }));
    devices->letAnswersGo();
    ASSERT_TRUE(answered());
    // Looks through all widgets of the application, because devicesMenu() would not reveal a menu
    // that the toolbar itself does not hold.
    const QWidgetList widgets = QApplication::allWidgets();
    EXPECT_TRUE(std::none_of(widgets.begin(), widgets.end(), [](QWidget* widget) {
        return qobject_cast<InputItemsMenu*>(widget) && widget->isVisible();
    })) << "the listing opened a menu by itself";
}

// Whether the toolbar is deleted, or hidden and cleared to be kept for a
// later capture, before the devices come.
class DeviceMenuOfAToolbarGoneTest : public DeviceMenuTest, public ::testing::WithParamInterface<bool> {};

TEST_P(DeviceMenuOfAToolbarGoneTest, ShowsNoMenu)
{
    devices->attached[CaptureDeviceType::audio] = {{"mic-1", "Desk Microphone"}};
    makeWindows();
    // Called directly and not through openMenu, which would wait for the menu; here the toolbar
    // has to go while the listing is still under way.
    bottomToolbar().showDevicesMenu(CaptureDeviceType::audio);
    bool laterQueryAnswered = false;
    devices->devices(CaptureDeviceType::audio, [&](const std::vector<CaptureDevice>&) { laterQueryAnswered = true; });
    if (GetParam()) {
        // The fake devices live on in the fixture and still answer. TearDown's own reset of the
        // then empty pointer does nothing.
        bottom.reset();
    } else {
        bottom->window()->hide();
        bottom->clearForNextCapture();
    }

    // Answers come in order: once the later query has its answer, the toolbar's has come too.
    ASSERT_TRUE(processEventsUntil([&] { return laterQueryAnswered; }));
    const QWidgetList widgets = QApplication::allWidgets();
    EXPECT_TRUE(std::none_of(widgets.begin(), widgets.end(), [](QWidget* widget) {
        return qobject_cast<InputItemsMenu*>(widget) && widget->isVisible();
    }));
}

// The parameter is whether the toolbar gets deleted; the suffix makes the two runs readable in the
// results.
INSTANTIATE_TEST_SUITE_P(DeletedOrKept, DeviceMenuOfAToolbarGoneTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& deleted) { return deleted.param ? "Deleted" : "Kept"; });

// Without a device the title depends on the type, "No Camera" for video and "No Microphone" for
// audio; with one it is the device's own name.
TEST(CaptureSettingsActionTest, Titles)
{
    const std::pair<CaptureSettingsAction, QString> cases[] = {
        {CaptureSettingsAction::selectInput(CaptureDevice{"id", "USB Camera"}, CaptureDeviceType::video), "USB Camera"},
        {CaptureSettingsAction::selectInput(std::nullopt, CaptureDeviceType::video), "No Camera"},
        {CaptureSettingsAction::selectInput(std::nullopt, CaptureDeviceType::audio), "No Microphone"},
        {CaptureSettingsAction::selectVideoFormat(VideoFormat::mp4), "MP4"},
        {CaptureSettingsAction::selectVideoFormat(VideoFormat::gif), "GIF"},
        {CaptureSettingsAction::selectScreenshotQuality(ScreenshotSize::medium), "Regular"},
        {CaptureSettingsAction::selectScreenshotQuality(ScreenshotSize::large), "Full resolution (2×)"},
        {CaptureSettingsAction::selectVideoQuality(VideoQuality::low), "Low"},
        {CaptureSettingsAction::selectVideoQuality(VideoQuality::medium), "Medium"},
        {CaptureSettingsAction::selectVideoQuality(VideoQuality::high), "High"},
    };
    for (const auto& [action, title] : cases) {
        EXPECT_EQ(action.title(), title);
        EXPECT_EQ(action.keyEquivalent(), std::nullopt);
        // The action must come out of a QVariant equal to what went in, device and type included.
        const QVariant carried = QVariant::fromValue(action);
        EXPECT_EQ(carried.value<CaptureSettingsAction>(), action) << "menu entries carry it";
    }
}

} // namespace
