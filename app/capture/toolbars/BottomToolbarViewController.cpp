/*
 * Builds the horizontal capture toolbar, places its three groups around the centred shutter, and
 * ties shortcut keys to its visibility. Showing the toolbar registers the stored keys and hiding
 * it drops them. A key press goes through the weak modes delegate, looked up at the moment of the
 * press. The two device toggles also pass a throttle made of a flag and a timer for each device.
 */
#include "app/capture/toolbars/BottomToolbarViewController.h"

#include "app/annotationtools/AnnotationsFloatingColorPickerView.h"
#include "app/annotationtools/AnnotationsFloatingView.h"
#include "app/capture/toolbars/LoadingButton.h"
#include "app/capture/toolbars/ModeSelectionView.h"
#include "app/core/hotkeys/ShortcutToolTip.h"
#include "OrvelShared/foundation/strings/Strings.h"
#include "app/recording/InputSelectionView.h"

#include "OrvelShared/foundation/concurrency/EasyTimer.h"
#include "OrvelUI/controls/StackView.h"
#include "Platform/dispatch/MainQueue.h"

#include <QPushButton>
#include <QScreen>

#include <climits>

namespace orvel {

namespace {

// Ties a stored shortcut to the mode it selects and to the string key of that mode's tooltip.
struct ModeKey {
    ShortcutKey shortcut;
    CaptureModeType mode;
    const char* titleKey;
};

constexpr ModeKey modeKeys[] = {
    {ShortcutKey::screenshotMode, CaptureModeType::screenshot, "mode_selection_screenshot"},
    {ShortcutKey::screencastMode, CaptureModeType::screencast, "mode_selection_screencast"},
    {ShortcutKey::gifMode, CaptureModeType::gif, "mode_selection_GIF"},
};

} // namespace

BottomToolbarViewController::BottomToolbarViewController(QWidget* parent) : AnyToolbarViewController(parent)
{
    setupViews();
}

BottomToolbarViewController::~BottomToolbarViewController() = default;

void BottomToolbarViewController::setupViews()
{
    annotationsView();
    m_recordGroup = StackView::horizontal(8, {makeShutterSlot(), &pauseResumeButton()}, this);
    // Pausing makes sense only while recording, so the button starts hidden.
    pauseResumeButton().hide();
    applyShadows();
    m_modeGroup = StackView::horizontal(6, {&modeSelectionView(), &inputSelectionView()}, this);
    inputSelectionView().setDelegate(this);
    modeSelectionView().setDelegate(this);
    connectColorPicker();
    layoutControls();
}

// The record group is centred first because the other two groups take their x from it. With a
// width of 645 and a record group 100 wide, it starts at 272; a palette 200 wide then starts at
// 272 - 15 - 200 = 57, and the mode group at 371 + 1 + 15 = 387. The 1 is there because
// QRect::right() is the last pixel inside the rectangle.
void BottomToolbarViewController::layoutControls()
{
    if (!m_recordGroup)
        return;
    const auto placeCentredVertically = [this](QWidget& view, int x) {
        const QSize size = view.sizeHint();
        view.setGeometry(x, (height() - size.height()) / 2, size.width(), size.height());
    };
    const QSize record = m_recordGroup->sizeHint();
    placeCentredVertically(*m_recordGroup, (width() - record.width()) / 2);
    AnnotationsFloatingView& palette = annotationsView();
    placeCentredVertically(palette, m_recordGroup->x() - groupSpacing - palette.sizeHint().width());
    placeCentredVertically(*m_modeGroup, m_recordGroup->geometry().right() + 1 + groupSpacing);
}

QRect BottomToolbarViewController::colorPickerFrame()
{
    if (window() == this)
        return {};
    const QSize picker = colorsPickerView().sizeHint();
    const QRect palette = paletteOnScreen();
    const int paletteBottom = palette.top() + palette.height();
    int top = paletteBottom + colorPickerGap;
    const QScreen* screen = window()->screen();
    // Without a screen the limit is INT_MAX, so the picker stays below the palette.
    const int screenBottom = screen ? screen->geometry().top() + screen->geometry().height() : INT_MAX;
    if (top + picker.height() >= screenBottom)
        top = paletteBottom - picker.width() - colorPickerGap - picker.height();
    return QRect(QPoint(colorDotOnScreen().left(), top), picker);
}

void BottomToolbarViewController::recordingDidStart()
{
    AnyToolbarViewController::recordingDidStart();
    // A toolbar that is its own window, not placed in another, keeps its size.
    if (window() != this)
        window()->resize(recordingWindowSize);
}

void BottomToolbarViewController::registerHotKeys()
{
    assertMainThread("BottomToolbarViewController::registerHotKeys");
    // The old shortcuts are destroyed before new ones are made, so two for the same key never
    // exist together.
    m_hotkeys.clear();
    std::vector<std::unique_ptr<WindowShortcut>> hotkeys;
    QWidget* owner = m_hotKeysOwner ? m_hotKeysOwner.data() : window();
    const QPointer<BottomToolbarViewController> toolbar(this);
    for (const ModeKey& modeKey : modeKeys) {
        const std::optional<KeyCombo> combo = m_hotkeysSettings->keyCombo(modeKey.shortcut);
        if (!combo)
            continue;
        // The mode is copied into the callback, which outlives the loop, and the QPointer makes a
        // late press harmless once the toolbar is gone.
        hotkeys.push_back(std::make_unique<WindowShortcut>(*combo, owner, [toolbar, mode = modeKey.mode] {
            if (!toolbar)
                return;
            if (ToolbarDelegate* receiver = toolbar->modesDelegate())
                receiver->selectCaptureMode(mode);
        }));
        modeSelectionView().setToolTip(shortcutToolTip(Strings::text(QString::fromLatin1(modeKey.titleKey)), combo),
                                       modeKey.mode);
    }
    const std::pair<ShortcutKey, CaptureDeviceType> toggleKeys[] = {
        {ShortcutKey::webcamToggle, CaptureDeviceType::video},
        {ShortcutKey::microphoneToggle, CaptureDeviceType::audio},
    };
    for (const auto& [shortcut, type] : toggleKeys) {
        const std::optional<KeyCombo> combo = m_hotkeysSettings->keyCombo(shortcut);
        if (!combo)
            continue;
        hotkeys.push_back(std::make_unique<WindowShortcut>(*combo, owner, [toolbar, type = type] {
            if (toolbar)
                toolbar->toggleKeyPressed(type);
        }));
    }
    m_hotkeys = std::move(hotkeys);
}

// Each device has its own flag and timer, so W does not hold back M. A press at 0 ms acts, one at
// 400 ms is dropped without restarting the timer, and one at 700 ms acts again, since the flag
// came back at about 600 ms.
void BottomToolbarViewController::toggleKeyPressed(CaptureDeviceType type)
{
    const bool isCamera = type == CaptureDeviceType::video;
    bool& canRun = isCamera ? m_canRunWebcamHotKey : m_canRunMicrophoneHotKey;
    if (!canRun)
        return;
    if (ToolbarDelegate* receiver = modesDelegate())
        receiver->toggleInputDevice(type);
    canRun = false;
    std::unique_ptr<EasyTimer>& timer = isCamera ? m_webcamKeyThrottleTimer : m_microphoneKeyThrottleTimer;
    timer = std::make_unique<EasyTimer>([toolbar = QPointer(this), isCamera] {
        if (toolbar)
            (isCamera ? toolbar->m_canRunWebcamHotKey : toolbar->m_canRunMicrophoneHotKey) = true;
    });
    // The timer takes seconds, so 600 ms becomes 0.6.
    timer->start(std::chrono::duration<double>(toggleKeyInterval).count(), false, false);
}

void BottomToolbarViewController::unregisterHotKeys()
{
    m_hotkeys.clear();
}

void BottomToolbarViewController::disableModeSelection()
{
    for (QPushButton* button : modeSelectionView().allButtons())
        button->setEnabled(false);
}

// The flags are set by hand because the timers that would have set them are destroyed here;
// otherwise a key pressed just before would stay blocked.
void BottomToolbarViewController::clearForNextCapture()
{
    AnyToolbarViewController::clearForNextCapture();
    m_webcamKeyThrottleTimer.reset();
    m_microphoneKeyThrottleTimer.reset();
    m_canRunWebcamHotKey = true;
    m_canRunMicrophoneHotKey = true;
}

void BottomToolbarViewController::showEvent(QShowEvent* event)
{
    AnyToolbarViewController::showEvent(event);
    watchWindow();
    // Registering at each show picks up combinations changed while the toolbar was hidden.
    registerHotKeys();
}

void BottomToolbarViewController::hideEvent(QHideEvent* event)
{
    AnyToolbarViewController::hideEvent(event);
    m_hotkeys.clear();
}

} // namespace orvel
