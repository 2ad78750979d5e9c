#pragma once

#include "app/annotationtools/AnnotationsFloatingColorPickerViewDelegate.h"
#include "app/annotationtools/AnnotationsFloatingView.h"
#include "app/annotationtools/AnnotationsFloatingViewDelegate.h"
#include "app/capture/toolbars/EmbeddedToolbarViewControllerDelegate.h"
#include "app/capture/toolbars/RecordButtonViewController.h"
#include "app/capture/toolbars/RecordButtonViewControllerDelegate.h"
#include "app/capture/toolbars/SelectionModeViewController.h"
#include "app/capture/toolbars/ToolbarDelegate.h"
#include "app/core/utilities/WeakDelegate.h"
#include "app/core/settings/InputSettingsService.h"
#include "app/controls/ModeSelectionViewDelegate.h"
#include "app/recording/CaptureDevicesService.h"
#include "app/recording/InputSelectionViewDelegate.h"

#include "Platform/container/ServiceContainer.h"

#include <QMenu>
#include <QPointer>
#include <QWidget>

#include <vector>

class QAbstractAnimation;
class QGraphicsOpacityEffect;
class QPushButton;

namespace orvel {

class AnnotationsFloatingColorPickerView;
class InputItemsMenu;
class InputSelectionView;
class LoadingButton;
class ModeSelectionView;
class TimerView;

// What the two capture toolbars share: the shutter with its spinner, the
// pause button, the countdown over the shutter, the mode and input
// selections, and the annotation palette with its colour picker, which opens
// in a small window of its own. Presses go to weak delegates (QObjects that
// implement the interfaces); a press whose delegate is gone does nothing.
// The subclasses lay the controls out. Main thread.
class AnyToolbarViewController : public QWidget,
                                 public RecordButtonViewController,
                                 public SelectionModeViewController,
                                 public ModeSelectionViewDelegate,
                                 public InputSelectionViewDelegate,
                                 public AnnotationsFloatingColorPickerViewDelegate {
    Q_OBJECT

public:
    static constexpr QSize pauseButtonSize{36, 36};
    static constexpr int colorPickerGap = 4;

    ~AnyToolbarViewController() override;

    // Delegates, each a QObject implementing the interface, or null.
    // Also the settings delegate of the device menus.
    template<class Delegate>
    void setModesDelegate(Delegate* delegate)
    {
        m_modesDelegate.set(delegate);
        m_settingsMenuDelegate.set(delegate);
    }
    template<class Delegate>
    void setRecordButtonDelegate(Delegate* delegate) { m_recordButtonDelegate.set(delegate); }
    // Also the palette's delegate.
    template<class Delegate>
    void setAnnotationToolDelegate(Delegate* delegate);
    void setAnnotationToolDelegate(std::nullptr_t);
    template<class Delegate>
    void setDelegate(Delegate* delegate) { m_delegate.set(delegate); }
    RecordButtonViewControllerDelegate* recordButtonDelegate() const { return m_recordButtonDelegate.get(); }
    AnnotationsFloatingViewDelegate* annotationToolDelegate() const { return m_annotationToolDelegate.get(); }
    EmbeddedToolbarViewControllerDelegate* delegate() const { return m_delegate.get(); }

    // SelectionModeViewController
    InputSelectionView& inputSelectionView() override;
    ModeSelectionView& modeSelectionView() override;
    InputSettingsService& inputSettings() override { return *m_inputSettings; }
    CaptureDevicesService& captureDevicesService() override { return *m_captureDevicesService; }
    ToolbarDelegate* modesDelegate() const override { return m_modesDelegate.get(); }
    void update(CaptureModeType mode) override;
    void updateInput(CaptureDeviceType type, bool isOn) override;
    void updateInputEnabled(CaptureDeviceType type, bool isEnabled) override;
    void showDevicesMenu(CaptureDeviceType type) override;

    // RecordButtonViewController
    LoadingButton* recordButton() override;
    void updateRecordButton(CaptureModeType mode) override;
    void setRecordButtonLoading(bool loading) override;
    void updatePauseButton(bool isRecording) override;
    // The stop picture on the shutter and the pause button shown.
    void recordingDidStart() override;

    // The countdown over the shutter.
    void timerBeforeRecordingWillStart(int seconds) override;
    void timerBeforeRecordingDidTick(int secondsLeft) override;
    void timerBeforeRecordingDidFinish(TimerBeforeRecordingResult result) override;
    void cancelTimerBeforeRecording();

    TimerView& timerView();
    QPushButton& pauseResumeButton();
    // Whether the pause picture is tinted red (recording) or green (paused).
    bool pauseButtonShowsRecording() const { return m_pauseShowsRecording; }
    AnnotationsFloatingView& annotationsView();
    AnnotationsFloatingColorPickerView& colorsPickerView();

    // The palette marks the tool; the colour picker closes.
    void selectAnnotationMode(AnnotationMode mode);
    // Gives the picker the colours and shows the first as current.
    void setAnnotationColors(const std::vector<AnnotationColor>& colors);
    // The palette's swatch and the picker show the colour.
    void selectColor(const AnnotationColor& color);

    // The picker's window, while it is open.
    QWidget* colorsPickerWindow() const { return m_colorsPickerWindow; }
    bool colorPickerVisible() const { return m_colorPickerVisible; }
    void setColorPickerVisible(bool visible);
    void closeColorPickerWindow();
    // Where the picker opens, in global coordinates; empty without a window.
    virtual QRect colorPickerFrame() = 0;
    virtual Qt::Orientation orientation() const { return Qt::Vertical; }

    // Whether the content is faded out; the window stays where it is.
    // A change fades over the default animation duration; assigning the
    // value it has does nothing. Not animated, the content's opacity is set
    // at once, also when the value stays.
    bool isHidden() const { return m_hidden; }
    void setHidden(bool hidden);
    void setHidden(bool hidden, bool animated);
    // How opaque the content is now (1 shown, 0 hidden).
    qreal contentOpacity() const;

    // What of the toolbar is painted, in its own coordinates: the visible
    // controls, nothing while hidden. Windows without a compositor are cut
    // to it.
    QRegion paintedRegion() const;

    // ModeSelectionViewDelegate
    void modeSelectionView(AnyModeSelectionView& view, CaptureModeType mode) override;
    // InputSelectionViewDelegate
    void inputSelectionViewButtonPressed(InputSelectionView& view, int control) override;
    void inputSelectionViewDropdownPressed(InputSelectionView& view, int control) override;
    // AnnotationsFloatingColorPickerViewDelegate
    void colorPickerColorSelected(const AnnotationColor& color) override;

    // The menu of the last device drop-down, while it is open.
    QMenu* devicesMenu() const { return m_devicesMenu; }

    // Puts back what a capture changes (menus and picker open, tool marked,
    // countdown, loading or recording shutter, pause button, modes disabled,
    // faded out) as the toolbar was made; the scene gives the mode, inputs,
    // colours and delegates anew with each capture.
    virtual void clearForNextCapture();

protected:
    explicit AnyToolbarViewController(QWidget* parent = nullptr);

    // The shadow under the shutter.
    void applyShadows();
    // The palette's swatch opens and closes the picker.
    void connectColorPicker();
    // Moving or resizing the toolbar's window closes the picker; closing it
    // drops the picker's window.
    void watchWindow();
    // Cuts the window to what is painted when no compositor blends it, once
    // the controls have moved.
    void scheduleReshape();
    void reshapeWindow();
    // Places the controls for the view's size.
    virtual void layoutControls() = 0;
    // The shutter with the countdown laid over it, for the record group.
    QWidget* makeShutterSlot();
    // The palette's colour swatch and the palette itself, in global
    // coordinates: the picker opens at the swatch.
    QRect colorDotOnScreen();
    QRect paletteOnScreen();

    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

private:
    // Puts the devices in the menu, with "no device" and the stored choice
    // checked, unless it shows them already.
    void showDevices(InputItemsMenu& menu, const std::vector<CaptureDevice>& listed);

    LazyInjected<InputSettingsService> m_inputSettings{QStringLiteral("inputSettingsService")};
    LazyInjected<CaptureDevicesService> m_captureDevicesService{QStringLiteral("captureDevicesService")};
    WeakDelegate<ToolbarDelegate> m_modesDelegate;
    WeakDelegate<RecordButtonViewControllerDelegate> m_recordButtonDelegate;
    WeakDelegate<AnnotationsFloatingViewDelegate> m_annotationToolDelegate;
    WeakDelegate<EmbeddedToolbarViewControllerDelegate> m_delegate;
    WeakDelegate<ScreenCaptureSettingsMenuDelegate> m_settingsMenuDelegate;
    InputSelectionView* m_inputSelectionView = nullptr;
    ModeSelectionView* m_modeSelectionView = nullptr;
    LoadingButton* m_recordButton = nullptr;
    TimerView* m_timerView = nullptr;
    QPushButton* m_pauseResumeButton = nullptr;
    AnnotationsFloatingView* m_annotationsView = nullptr;
    AnnotationsFloatingColorPickerView* m_colorsPickerView = nullptr;
    QPointer<QWidget> m_colorsPickerWindow;
    QPointer<QMenu> m_devicesMenu;
    bool m_colorPickerVisible = false;
    bool m_pauseShowsRecording = true;
    bool m_hidden = false;
    QGraphicsOpacityEffect* m_opacity;
    QPointer<QAbstractAnimation> m_fadeAnimation;
    bool m_reshapeScheduled = false;
};

template<class Delegate>
void AnyToolbarViewController::setAnnotationToolDelegate(Delegate* delegate)
{
    m_annotationToolDelegate.set(delegate);
    annotationsView().setDelegate(delegate);
}

} // namespace orvel
