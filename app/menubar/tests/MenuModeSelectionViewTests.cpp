/*
 * Drives a MenuModeSelectionView with simulated clicks, direct calls and posted notifications, and
 * checks what reaches a delegate that appends each reported mode to a list. Whether the buttons
 * are enabled depends on a predicate given to the constructor, and the recording notifications
 * make the view bring its buttons up to date. The tests therefore change the predicate's answer
 * first and post afterwards.
 */
#include "app/menubar/MenuModeSelectionView.h"

#include "app/core/NotificationNames.h"
#include "OrvelShared/foundation/strings/Strings.h"

#include "Platform/notifications/NotificationCenter.h"

#include <QTest>

#include <gtest/gtest.h>

namespace orvel {
namespace {

class RecordingModeDelegate : public QObject, public ModeSelectionViewDelegate {
public:
    void modeSelectionView(AnyModeSelectionView&, CaptureModeType mode) override { modes.append(mode); }

    QList<CaptureModeType> modes;
};

using ButtonType = MenuModeSelectionView::ButtonType;

TEST(MenuModeSelectionView, EachButtonReportsItsModeWithItsTitleAsTooltip)
{
    MenuModeSelectionView view;
    RecordingModeDelegate delegate;
    view.setDelegate(&delegate);
    view.show();
    EXPECT_EQ(view.sizeHint(), QSize(180, 50));
    // The delegate's list keeps click order, so the comparison below checks the sequence as well
    // as the mapping from button to mode.
    for (ButtonType type : {ButtonType::gif, ButtonType::screenshot, ButtonType::screencast})
        QTest::mouseClick(view.button(type), Qt::LeftButton);
    EXPECT_EQ(delegate.modes,
              (QList<CaptureModeType>{CaptureModeType::gif, CaptureModeType::screenshot, CaptureModeType::screencast}));
    EXPECT_EQ(view.button(ButtonType::gif)->toolTip(), Strings::text(QStringLiteral("mode_selection_GIF")));
    EXPECT_EQ(view.button(ButtonType::screenshot)->size(), QSize(50, 50));
}

TEST(MenuModeSelectionView, ButtonsAreOffWhileARecordingRunsOrIsPaused)
{
    enum class Scene { idle, recording, paused } scene = Scene::idle;
    // The lambda captures scene by reference, so later assignments change what the view is told
    // without building a new view.
    MenuModeSelectionView view([&] { return scene != Scene::idle; });
    RecordingModeDelegate delegate;
    view.setDelegate(&delegate);
    view.show();
    const auto enabledButtons = [&] {
        return std::count_if(view.allButtons().cbegin(), view.allButtons().cend(),
                             [](const HoverButton* button) { return button->isEnabled(); });
    };
    EXPECT_EQ(enabledButtons(), 3);

    scene = Scene::recording;
    NotificationCenter::defaultCenter().post(NotificationNames::screencastStarted);
    EXPECT_EQ(enabledButtons(), 0);
    // A disabled Qt button emits no click, so the list has to stay empty.
    QTest::mouseClick(view.button(ButtonType::screenshot), Qt::LeftButton);
    EXPECT_TRUE(delegate.modes.isEmpty());

    scene = Scene::paused;
    // The stop notification arrives while the predicate still returns true for paused. The buttons
    // must follow the predicate, not the notification's name, or they would come back on in
    // mid-recording.
    NotificationCenter::defaultCenter().post(NotificationNames::screencastStopped);
    EXPECT_EQ(enabledButtons(), 0);

    scene = Scene::idle;
    NotificationCenter::defaultCenter().post(NotificationNames::screencastStopped);
    EXPECT_EQ(enabledButtons(), 3);
}

TEST(MenuModeSelectionView, AViewMadeDuringARecordingStartsDisabled)
{
    // Nothing is posted here, so the disabled state has to come from the predicate alone.
    MenuModeSelectionView view([] { return true; });
    for (const HoverButton* button : view.allButtons())
        EXPECT_FALSE(button->isEnabled());
}

TEST(MenuModeSelectionView, ABorderShowsWhileThePointerIsOnAButton)
{
    MenuModeSelectionView view;
    HoverButton* button = view.button(ButtonType::screencast);
    const QString idle = button->styleSheet();
    // Calling the hover handler directly spares the test from moving a real pointer.
    button->onHover()(*button, true);
    EXPECT_TRUE(button->styleSheet().contains(QStringLiteral("1px solid")));
    button->onHover()(*button, false);
    EXPECT_EQ(button->styleSheet(), idle);
}

TEST(MenuModeSelectionView, ButtonsWithoutAModeNumberOrWithoutADelegateDoNothing)
{
    MenuModeSelectionView view;
    auto delegate = std::make_unique<RecordingModeDelegate>();
    view.setDelegate(delegate.get());
    QPushButton stray;
    // The tag 7 matches no mode, and buttonPressed must drop it just as it drops a null button.
    stray.setProperty(AnyModeSelectionView::tagProperty, 7);
    view.buttonPressed(&stray);
    view.buttonPressed(nullptr);
    EXPECT_TRUE(delegate->modes.isEmpty());
    // The delegate is destroyed without a call to setDelegate, yet the view must then report null
    // rather than a dangling pointer. The click that follows has no expectation; it passes by not
    // crashing.
    delegate.reset();
    EXPECT_EQ(view.delegate(), nullptr);
    view.button(ButtonType::gif)->click();
}

} // namespace
} // namespace orvel
