/*
 * Holds the controls of a capture toolbar, creates each on first use and passes presses on to
 * delegates, which answer by calling the update methods. The colour picker is a view of the
 * toolbar that moves into a window of its own while open and comes back when that closes. Where
 * the screen is not composited, the host window is cut to the visible controls: event filters on
 * the controls schedule a reshape, which runs once the event loop is reached again. One toolbar
 * serves several captures, so clearForNextCapture puts all this back to its starting state.
 * Widgets are touched on the main thread.
 */
#include "app/capture/toolbars/AnyToolbarViewController.h"

#include "app/annotationtools/AnnotationsFloatingColorPickerView.h"
#include "app/annotationtools/AnnotationsFloatingView.h"
#include "app/annotationtools/AnnotationsPlate.h"
#include "app/controls/SatelliteWindow.h"
#include "app/capture/toolbars/LoadingButton.h"
#include "app/capture/toolbars/ModeSelectionView.h"
#include "app/capture/toolbars/ToolbarImages.h"
#include "OrvelShared/foundation/strings/Strings.h"
#include "app/capture/toolbars/InputItemsMenu.h"
#include "app/recording/InputSelectionView.h"
#include "app/recording/TimerView.h"

#include "OrvelUI/appearance/ViewAnimation.h"
#include "OrvelUI/layout/PinLayout.h"
#include "Platform/display/Compositing.h"
#include "Platform/dispatch/MainQueue.h"

#include <QAbstractAnimation>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QPainterPath>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

namespace orvel {

namespace {

const QString pauseImage = QStringLiteral("icon_pause");

// Anything that is not video counts as the microphone.
InputSelectionView::Control control(CaptureDeviceType type)
{
    return type == CaptureDeviceType::video ? InputSelectionView::camera : InputSelectionView::microphone;
}

// The way back from control(): the views report their controls as plain ints.
CaptureDeviceType deviceType(int control)
{
    return control == InputSelectionView::camera ? CaptureDeviceType::video : CaptureDeviceType::audio;
}

// One picture serves both states of the pause button, and the tint alone tells them apart.
QColor pauseTint(bool isRecording)
{
    return isRecording ? QColor(Qt::red) : QColor(Qt::green);
}

// The pixels of a visible control, rounded as it paints itself.
QRegion controlRegion(const QWidget* control, const QWidget& toolbar, qreal radius)
{
    // A control not created yet is null and adds nothing. Visibility is asked relative to the
    // toolbar, so the answer does not depend on whether the toolbar itself is on screen.
    if (!control || !control->isVisibleTo(&toolbar) || control->size().isEmpty())
        return {};
    // Controls may sit inside a slot and not directly in the toolbar, so the position is mapped
    // and not read from the control's geometry.
    const QRect frame(control->mapTo(&toolbar, QPoint(0, 0)), control->size());
    QPainterPath path;
    path.addRoundedRect(frame, std::min<qreal>(radius, frame.height() / 2.0), std::min<qreal>(radius, frame.width() / 2.0));
    // A QRegion is made of whole pixels, so the curve is flattened to a polygon and rounded.
    return QRegion(path.toFillPolygon().toPolygon());
}

} // namespace

// One effect on the toolbar covers its children too, so a fade has a single value to change. No
// control is created here.
AnyToolbarViewController::AnyToolbarViewController(QWidget* parent)
    : QWidget(parent)
    , m_opacity(new QGraphicsOpacityEffect(this))
{
    m_opacity->setOpacity(1);
    setGraphicsEffect(m_opacity);
}

AnyToolbarViewController::~AnyToolbarViewController()
{
    // An open picker goes with its window; handing its view back to a
    // toolbar whose window is being torn down would touch a dying widget.
    delete m_colorsPickerWindow;
}

// The toolbar and the palette each hold the delegate, so both are cleared. The palette is created
// for this if it does not exist yet.
void AnyToolbarViewController::setAnnotationToolDelegate(std::nullptr_t)
{
    m_annotationToolDelegate.set(nullptr);
    annotationsView().clearDelegate();
}

// Created on the first call, and the same view is returned from then on. The toolbar is its parent
// and deletes it. The event filter makes moves, resizes, shows and hides of the view reshape the
// window; the other controls that count in paintedRegion are set up the same way.
InputSelectionView& AnyToolbarViewController::inputSelectionView()
{
    assertMainThread("AnyToolbarViewController::inputSelectionView");
    if (!m_inputSelectionView) {
        m_inputSelectionView = new InputSelectionView(orientation() == Qt::Horizontal, this);
        m_inputSelectionView->installEventFilter(this);
    }
    return *m_inputSelectionView;
}

// Shares its name with the overload further down, which is the callback for a chosen mode.
ModeSelectionView& AnyToolbarViewController::modeSelectionView()
{
    assertMainThread("AnyToolbarViewController::modeSelectionView");
    if (!m_modeSelectionView) {
        m_modeSelectionView = new ModeSelectionView(orientation() == Qt::Horizontal, this);
        m_modeSelectionView->installEventFilter(this);
    }
    return *m_modeSelectionView;
}

LoadingButton* AnyToolbarViewController::recordButton()
{
    assertMainThread("AnyToolbarViewController::recordButton");
    if (!m_recordButton) {
        m_recordButton = new LoadingButton(this);
        m_recordButton->installEventFilter(this);
        connect(m_recordButton, &QPushButton::clicked, this, [this] {
            // The delegate is looked up at each press, so it may be set or replaced after the
            // button was made. Without one the press does nothing.
            if (RecordButtonViewControllerDelegate* receiver = recordButtonDelegate())
                receiver->recordButtonPressed();
        });
    }
    return m_recordButton;
}

TimerView& AnyToolbarViewController::timerView()
{
    assertMainThread("AnyToolbarViewController::timerView");
    if (!m_timerView) {
        m_timerView = new TimerView(this);
        // A child hidden explicitly stays hidden when its parent is shown, so the timer waits for
        // a countdown to show it.
        m_timerView->hide();
        m_timerView->installEventFilter(this);
        connect(m_timerView->cancelButton(), &QPushButton::clicked, this,
                &AnyToolbarViewController::cancelTimerBeforeRecording);
    }
    return *m_timerView;
}

QPushButton& AnyToolbarViewController::pauseResumeButton()
{
    assertMainThread("AnyToolbarViewController::pauseResumeButton");
    if (!m_pauseResumeButton) {
        m_pauseResumeButton = new QPushButton(this);
        m_pauseResumeButton->setFixedSize(pauseButtonSize);
        m_pauseResumeButton->setIconSize(pauseButtonSize);
        m_pauseResumeButton->setFlat(true);
        m_pauseResumeButton->setCursor(Qt::PointingHandCursor);
        // A click on the button must not take the keyboard focus from where it is.
        m_pauseResumeButton->setFocusPolicy(Qt::NoFocus);
        // A dark disc behind the picture, so that it shows on any screen.
        m_pauseResumeButton->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0; border-radius: %1px;"
                                                          " background: rgba(30, 30, 30, 230); }")
                                               .arg(pauseButtonSize.width() / 2));
        m_pauseResumeButton->setIcon(ToolbarImages::icon(pauseImage, pauseButtonSize, pauseTint(true)));
        // Remembers which tint the icon has, and so has to change together with it, here and in
        // updatePauseButton.
        m_pauseShowsRecording = true;
        m_pauseResumeButton->installEventFilter(this);
        connect(m_pauseResumeButton, &QPushButton::clicked, this, [this] {
            if (RecordButtonViewControllerDelegate* receiver = recordButtonDelegate())
                receiver->pauseButtonPressed();
        });
    }
    return *m_pauseResumeButton;
}

AnnotationsFloatingView& AnyToolbarViewController::annotationsView()
{
    assertMainThread("AnyToolbarViewController::annotationsView");
    if (!m_annotationsView) {
        m_annotationsView = new AnnotationsFloatingView(orientation(), this);
        m_annotationsView->installEventFilter(this);
    }
    return *m_annotationsView;
}

// Laid out across the toolbar: a horizontal toolbar gets a vertical picker. It starts without
// colours, which setAnnotationColors brings, and needs no event filter because it is not part of
// the window's shape.
AnnotationsFloatingColorPickerView& AnyToolbarViewController::colorsPickerView()
{
    assertMainThread("AnyToolbarViewController::colorsPickerView");
    if (!m_colorsPickerView) {
        const Qt::Orientation other = orientation() == Qt::Horizontal ? Qt::Vertical : Qt::Horizontal;
        m_colorsPickerView = new AnnotationsFloatingColorPickerView({}, other, this);
        m_colorsPickerView->hide();
    }
    return *m_colorsPickerView;
}

// Puts the shutter and the countdown into one widget, so that the countdown can take the shutter's
// place. Both become children of the slot and are no longer direct children of the toolbar.
QWidget* AnyToolbarViewController::makeShutterSlot()
{
    auto* slot = new QWidget(this);
    auto* layout = new PinLayout(slot);
    layout->addWidget(recordButton());
    timerView().setParent(slot);
    layout->addWidget(&timerView());
    // Hidden again after the change of parent, so that showing the slot does not bring up the
    // countdown.
    timerView().hide();
    return slot;
}

void AnyToolbarViewController::applyShadows()
{
    recordButton()->setShadow(QColor::fromRgbF(0, 0, 0, 0.6f), 1.5);
}

void AnyToolbarViewController::connectColorPicker()
{
    colorsPickerView().setDelegate(this);
    // The palette keeps this callback, and the guarded pointer turns it into nothing once the
    // toolbar is gone.
    annotationsView().colorPickerPressed = [toolbar = QPointer(this)] {
        if (!toolbar)
            return;
        // The flag is the state wanted by the user, and setColorPickerVisible does not change it.
        // Whoever closes the picker for another reason resets it, or the next press would be spent
        // on closing what is already closed.
        toolbar->m_colorPickerVisible = !toolbar->m_colorPickerVisible;
        toolbar->setColorPickerVisible(toolbar->m_colorPickerVisible);
    };
}

// Mode and inputs

void AnyToolbarViewController::update(CaptureModeType mode)
{
    modeSelectionView().select(mode);
    InputSelectionView& inputs = inputSelectionView();
    // Screenshots hide all inputs; a GIF keeps the camera but has no microphone; video shows both.
    inputs.setHidden(mode == CaptureModeType::screenshot);
    inputs.setControlHidden(InputSelectionView::camera, false);
    inputs.setControlHidden(InputSelectionView::microphone, mode == CaptureModeType::gif);
    // The size the inputs ask for has changed with the hidden controls, and this makes the layout
    // ask again.
    inputs.updateGeometry();
    // Deferred, because the new positions are known only after the layout has run.
    scheduleReshape();
}

void AnyToolbarViewController::updateInput(CaptureDeviceType type, bool isOn)
{
    inputSelectionView().setOn(control(type), isOn);
}

void AnyToolbarViewController::updateInputEnabled(CaptureDeviceType type, bool isEnabled)
{
    inputSelectionView().setControlEnabled(control(type), isEnabled);
}

// Opens the menu below the control's dropdown button in two steps, first with the remembered
// devices and then with the fresh list when it arrives.
void AnyToolbarViewController::showDevicesMenu(CaptureDeviceType type)
{
    assertMainThread("AnyToolbarViewController::showDevicesMenu");
    // A toolbar put away for a later capture opens no menu.
    if (!isVisible())
        return;
    const QString title = Strings::text(type == CaptureDeviceType::video ? QStringLiteral("selectionmode_vc_video_input")
                                                                         : QStringLiteral("selectionmode_vc_audio_input"));
    auto* menu = new InputItemsMenu(title, type, this);
    // The menu deletes itself once closed, so whatever outlives it must check that it is still
    // there.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setSettingsDelegate(m_settingsMenuDelegate);
    // The menu opens at once with the devices as last listed: a listing
    // waits for a sound server that is slow to answer. The devices listed now
    // fill it in while it is open; they never open a menu of their own.
    showDevices(*menu, captureDevicesService().lastListed(type));
    QWidget* anchor = inputSelectionView().dropdownButton(control(type));
    menu->popup(anchor->mapToGlobal(QPoint(0, anchor->height())));
    // Kept so that clearForNextCapture can close a menu left open.
    m_devicesMenu = menu;
    captureDevicesService().devices(type, [toolbar = QPointer(this), menu = QPointer(menu)](
                                              const std::vector<CaptureDevice>& devices) {
        // By the time the list arrives the toolbar or the menu may be gone. A menu that is closed
        // but not deleted yet is caught by the visibility check.
        if (toolbar && menu && menu->isVisible())
            toolbar->showDevices(*menu, devices);
    });
}

// Runs up to twice for one opening. It works out the devices to offer, compares them with those
// already in the menu, and rebuilds the items if they differ.
void AnyToolbarViewController::showDevices(InputItemsMenu& menu, const std::vector<CaptureDevice>& listed)
{
    const CaptureDeviceType type = menu.captureDeviceType();
    const std::optional<QString> storedID = inputSettings().deviceID(type);
    std::vector<CaptureDevice> devices = listed;
    // The sound server's default microphone, chosen before the server named
    // it, is offered as chosen.
    const CaptureDevice serverDefault = CaptureDevice::soundServerDefaultMicrophone();
    // Put first in the list: with the default stored and one USB microphone listed, the menu
    // offers the default and then the USB one.
    if (type == CaptureDeviceType::audio && storedID == serverDefault.uniqueID)
        devices.insert(devices.begin(), serverDefault);
    std::vector<CaptureDevice> shown;
    // The menu's own items are the record of what is shown. The "no device" item carries no device
    // and is skipped.
    for (const QAction* item : menu.deviceItems()) {
        const std::optional<CaptureSettingsAction> action = InputItemsMenu::representedAction(*item);
        const auto* input = action ? action->as<CaptureSettingsAction::SelectInput>() : nullptr;
        if (input && input->device)
            shown.push_back(*input->device);
    }
    // The same list again leaves an open menu untouched under the pointer. The check for no items
    // matters on the first call with no devices: both lists are empty and equal then, yet the "no
    // device" item still has to be made.
    if (!menu.deviceItems().isEmpty() && shown == devices)
        return;
    // The first item has no device and stands for choosing none.
    QList<QAction*> items{menu.makeItem(CaptureSettingsAction::selectInput(std::nullopt, type))};
    for (const CaptureDevice& device : devices)
        items.append(menu.makeItem(CaptureSettingsAction::selectInput(device, type)));
    menu.setDeviceItems(items);
    menu.reloadItems();
    // The stored choice as the list names it; a device no longer attached
    // leaves "no device" checked.
    const auto stored = std::find_if(devices.begin(), devices.end(),
                                     [&](const CaptureDevice& device) { return device.uniqueID == storedID; });
    // The selection is set before the checkmarks are updated, which are drawn from it.
    menu.setSelectedDevice(stored == devices.end() ? std::nullopt : std::optional(*stored));
    menu.updateCheckmarks();
}

// Just passes the choice on; update(mode) is what adapts the toolbar.
void AnyToolbarViewController::modeSelectionView(AnyModeSelectionView&, CaptureModeType mode)
{
    if (ToolbarDelegate* receiver = modesDelegate())
        receiver->selectCaptureMode(mode);
}

// A press asks the delegate to toggle the device. What the control shows as on or off changes
// through updateInput.
void AnyToolbarViewController::inputSelectionViewButtonPressed(InputSelectionView&, int control)
{
    if (ToolbarDelegate* receiver = modesDelegate())
        receiver->toggleInputDevice(deviceType(control));
}

void AnyToolbarViewController::inputSelectionViewDropdownPressed(InputSelectionView&, int control)
{
    showDevicesMenu(deviceType(control));
}

// Recording

void AnyToolbarViewController::updateRecordButton(CaptureModeType mode)
{
    // Video and GIF share one shutter picture.
    recordButton()->setImageName(mode == CaptureModeType::screenshot ? QStringLiteral("icon_shutter_screenshot")
                                                                     : QStringLiteral("icon_shutter"));
}

// The state is set first, because the appearance is updated from the state read back from the
// button. Passing false also ends the recording look, which clearForNextCapture relies on.
void AnyToolbarViewController::setRecordButtonLoading(bool loading)
{
    LoadingButton* shutter = recordButton();
    shutter->setButtonState(loading ? LoadingButtonState::loading : LoadingButtonState::notLoading);
    shutter->updateAppearance(shutter->buttonState());
}

void AnyToolbarViewController::recordingDidStart()
{
    LoadingButton* shutter = recordButton();
    shutter->setButtonState(LoadingButtonState::recording);
    shutter->updateAppearance(shutter->buttonState());
    // From now on the pause button is part of the window's shape, hence the reshape after it.
    pauseResumeButton().show();
    scheduleReshape();
}

void AnyToolbarViewController::updatePauseButton(bool isRecording)
{
    pauseResumeButton().setIcon(ToolbarImages::icon(pauseImage, pauseButtonSize, pauseTint(isRecording)));
    m_pauseShowsRecording = isRecording;
}

void AnyToolbarViewController::timerBeforeRecordingWillStart(int seconds)
{
    // The shutter is disabled while the countdown runs, so that a second press cannot start
    // another. The timer is raised because both share one slot.
    recordButton()->setEnabled(false);
    timerView().show();
    timerView().raise();
    timerView().setSecondsLeft(seconds);
}

void AnyToolbarViewController::timerBeforeRecordingDidTick(int secondsLeft)
{
    timerView().setSecondsLeft(secondsLeft);
}

// Finished or cancelled, the result makes no difference here: the countdown goes and the shutter
// works again. It may be called with no countdown running, as clearForNextCapture does.
void AnyToolbarViewController::timerBeforeRecordingDidFinish(TimerBeforeRecordingResult)
{
    timerView().hide();
    recordButton()->setEnabled(true);
}

// Only asks the delegate. The countdown stays on screen until timerBeforeRecordingDidFinish is
// called.
void AnyToolbarViewController::cancelTimerBeforeRecording()
{
    if (RecordButtonViewControllerDelegate* receiver = recordButtonDelegate())
        receiver->cancelTimerBeforeRecording();
}

// Annotation tools

void AnyToolbarViewController::selectAnnotationMode(AnnotationMode mode)
{
    // The flag is reset along with the window, so that the next press on the colour dot opens the
    // picker.
    m_colorPickerVisible = false;
    closeColorPickerWindow();
    annotationsView().selectAnnotationMode(mode);
}

// The first colour becomes the selected one; an empty list leaves the palette's dot as it was.
void AnyToolbarViewController::setAnnotationColors(const std::vector<AnnotationColor>& colors)
{
    colorsPickerView().setAnnotationColors(colors);
    if (!colors.empty())
        selectColor(colors.front());
}

// Keeps the palette's dot and the picker in step without telling the delegate, so colours set by
// the program are not reported back as choices of the user.
void AnyToolbarViewController::selectColor(const AnnotationColor& color)
{
    annotationsView().setRoundViewColor(toQColor(color.color));
    colorsPickerView().selectColor(color);
}

// The user's choice: shown first, then reported, and then the picker closes.
void AnyToolbarViewController::colorPickerColorSelected(const AnnotationColor& color)
{
    selectColor(color);
    if (AnnotationsFloatingViewDelegate* receiver = annotationToolDelegate())
        receiver->annotationColorSelected(color);
    m_colorPickerVisible = false;
    closeColorPickerWindow();
}

void AnyToolbarViewController::setColorPickerVisible(bool visible)
{
    assertMainThread("AnyToolbarViewController::setColorPickerVisible");
    if (!visible) {
        closeColorPickerWindow();
        return;
    }
    // A window still open gives the picker view back first, so there is one window at a time and
    // the view is free to move into the new one.
    closeColorPickerWindow();
    AnnotationsFloatingColorPickerView& picker = colorsPickerView();
    const QRect frame = colorPickerFrame();
    // The window's outline follows its size, with the same corner radius as the palette's plate.
    QWidget* window = SatelliteWindow::make(&picker, [](const QSize& size) {
        QPainterPath path;
        path.addRoundedRect(QRectF(QPointF(0, 0), size), AnnotationsPlate::cornerRadius, AnnotationsPlate::cornerRadius);
        return QRegion(path.toFillPolygon().toPolygon());
    });
    window->setGeometry(frame);
    // The picker belongs to the toolbar's window, and with it to the scene:
    // the scene's keys, Escape first, keep working while it has the keyboard.
    window->winId();
    // The winId() call before this creates the native window, without which windowHandle() would
    // be null. The parent is set before the window is shown, so that the window manager knows it
    // from the start.
    window->windowHandle()->setTransientParent(this->window()->windowHandle());
    // The view was hidden when it was created or last closed, so it has to be shown explicitly.
    picker.show();
    window->show();
    window->raise();
    window->activateWindow();
    m_colorsPickerWindow = window;
}

// In global coordinates, like the geometry of a top-level window.
QRect AnyToolbarViewController::colorDotOnScreen()
{
    const QWidget& dot = *annotationsView().roundView();
    return QRect(dot.mapToGlobal(QPoint(0, 0)), dot.size());
}

QRect AnyToolbarViewController::paletteOnScreen()
{
    const QWidget& palette = annotationsView();
    return QRect(palette.mapToGlobal(QPoint(0, 0)), palette.size());
}

// Does nothing when no picker is open, so it can be called from every place that might have to
// close one.
void AnyToolbarViewController::closeColorPickerWindow()
{
    if (!m_colorsPickerWindow)
        return;
    // The picker view stays with the toolbar for the next opening; the
    // window goes once the event that closed it has been handled.
    m_colorsPickerWindow->hide();
    if (m_colorsPickerView) {
        m_colorsPickerView->hide();
        // The view must leave the window before the window is deleted, or it would be destroyed
        // with it as its child.
        m_colorsPickerView->setParent(this);
    }
    m_colorsPickerWindow->deleteLater();
    // Cleared at once although the window is deleted later: a second close finds nothing to do,
    // and a new opening makes a new window.
    m_colorsPickerWindow = nullptr;
}

// Puts the toolbar back to its starting look: menu and picker closed, no tool selected, mode
// buttons enabled, shutter at rest, pause button hidden and red again. Making the toolbar visible
// comes last, so that the window is shaped after the controls have changed.
void AnyToolbarViewController::clearForNextCapture()
{
    if (m_devicesMenu)
        m_devicesMenu->close();
    m_colorPickerVisible = false;
    closeColorPickerWindow();
    annotationsView().deselectTools();
    for (QPushButton* button : modeSelectionView().allButtons())
        button->setEnabled(true);
    timerBeforeRecordingDidFinish(TimerBeforeRecordingResult::cancelled);
    setRecordButtonLoading(false);
    pauseResumeButton().hide();
    updatePauseButton(true);
    setHidden(false, false);
}

// Fade and shape

void AnyToolbarViewController::setHidden(bool hidden)
{
    assertMainThread("AnyToolbarViewController::setHidden");
    // Hidden means faded out here: Qt still counts the widget as visible. Asking for the state
    // already set returns early and does not restart a running fade.
    if (hidden == m_hidden)
        return;
    // Changes at the start of the fade, not at its end. Where the window is cut to shape,
    // paintedRegion is therefore empty as soon as hiding begins.
    m_hidden = hidden;
    // Two fades would write the same opacity in turns, so the older one is stopped.
    if (m_fadeAnimation)
        m_fadeAnimation->stop();
    m_fadeAnimation = ViewAnimation::animate(ViewAnimation::defaultAnimationDuration,
                                             ViewAnimation::defaultAnimationTimingFunction(),
                                             [this, hidden](ViewAnimation::AnimationContext& context) {
                                                 context.animate(m_opacity, "opacity", hidden ? 0.0 : 1.0);
                                             });
    reshapeWindow();
}

// Without animation the state is applied even if it is the current one, because a stopped fade may
// have left the opacity halfway, at 0.4 for instance.
void AnyToolbarViewController::setHidden(bool hidden, bool animated)
{
    if (!animated) {
        if (m_fadeAnimation)
            m_fadeAnimation->stop();
        m_opacity->setOpacity(hidden ? 0.0 : 1.0);
        m_hidden = hidden;
        reshapeWindow();
        return;
    }
    setHidden(hidden);
}

// Lies between 0 and 1 during a fade, while the hidden flag has already changed.
qreal AnyToolbarViewController::contentOpacity() const
{
    return m_opacity->opacity();
}

// The union of the visible controls in toolbar coordinates, without the gaps between them. It
// reads the members directly, because the accessors would create controls that were never asked
// for.
QRegion AnyToolbarViewController::paintedRegion() const
{
    if (m_hidden)
        return {};
    QRegion region;
    region += controlRegion(m_annotationsView, *this, AnnotationsFloatingView::cornerRadius);
    region += controlRegion(m_modeSelectionView, *this, ModeSelectionView::cornerRadius);
    region += controlRegion(m_inputSelectionView, *this, InputSelectionView::cornerRadius);
    region += controlRegion(m_recordButton, *this, m_recordButton ? m_recordButton->width() / 2.0 : 0);
    region += controlRegion(m_pauseResumeButton, *this, pauseButtonSize.width() / 2.0);
    return region;
}

// Gathers a burst of changes into one reshape: a layout that moves five controls asks five times
// and reshapes once. The timer of zero fires after the events at hand, when positions have
// settled, and is dropped if the toolbar is destroyed first.
void AnyToolbarViewController::scheduleReshape()
{
    if (m_reshapeScheduled)
        return;
    m_reshapeScheduled = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the work, so that a change caused by the reshape can schedule another
        // one.
        m_reshapeScheduled = false;
        reshapeWindow();
    });
}

void AnyToolbarViewController::reshapeWindow()
{
    QWidget* host = window();
    // A toolbar not placed in a window yet has nothing to cut, and with compositing the gaps need
    // no cutting.
    if (host == this || Compositing::isActive())
        return;
    // The region is in toolbar coordinates and the shape in those of the host: a toolbar at (12,
    // 8) in its window moves the region by that much.
    WindowShape::cutTo(*host, paintedRegion().translated(mapTo(host, QPoint(0, 0))));
}

// To be called once the toolbar sits in its window; before that window() is the toolbar itself and
// nothing is watched.
void AnyToolbarViewController::watchWindow()
{
    if (window() != this)
        window()->installEventFilter(this);
}

// Gets events of two kinds of objects, the host window and the toolbar's controls, and tells them
// apart first. It returns false throughout, so each event still reaches its receiver.
bool AnyToolbarViewController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == window() && watched != this) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
            // The picker is a separate window placed from the toolbar's position and would stay
            // behind when the host moves.
            m_colorPickerVisible = false;
            closeColorPickerWindow();
            break;
        case QEvent::Close:
            closeColorPickerWindow();
            break;
        default:
            break;
        }
        return false;
    }
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
        // The filter sees the event before the control handles it, another reason to reshape later
        // and not here.
        scheduleReshape();
        break;
    default:
        break;
    }
    return false;
}

// The base class handles the event first, then the controls are placed again. Layout requests come
// from children whose wanted size changed, as after updateGeometry() in update().
bool AnyToolbarViewController::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Resize) {
        layoutControls();
        scheduleReshape();
    }
    return handled;
}

} // namespace orvel
