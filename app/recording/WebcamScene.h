#pragma once

#include "app/core/settings/CaptureDevice.h"
#include "app/core/utilities/WeakDelegate.h"
#include "app/recording/WebcamFrameTransformer.h"
#include "app/recording/WebcamKnobs.h"
#include "app/recording/WebcamSessionManager.h"
#include "app/recording/WebcamStickyPlace.h"
#include "app/recording/WebcamView.h"

#include "OrvelShared/foundation/defaults/UserDefaultsValue.h"

#include <QEasingCurve>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QRegion>
#include <QVariantAnimation>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace orvel {

class WebcamSourceView;
class WebcamSceneErrorsPresenter;

class WebcamSceneDelegate {
public:
    virtual ~WebcamSceneDelegate() = default;

    // The selection became too small for the camera: select no camera.
    virtual void webcamViewDidClose() = 0;
};

// How the camera overlay lies in the selection: a square parked at one of
// eight places, or a rounded rectangle over the selection's left half.
enum class WebcamSceneMode { sticky, duet };

// Where the overlay was left and how large, kept for the next capture.
struct WebcamSceneSettings {
    static constexpr qreal webcamDefaultSide = 120;

    UserDefaultsValue<int> stickyPlace{QStringLiteral("stickyPlace"), 0};
    UserDefaultsValue<double> webcamSizeDimensions{QStringLiteral("webcamSizeDimensions"), webcamDefaultSide};

    // A stored number outside the places reads as the bottom-left corner.
    WebcamStickyPlace place() const;
    // The stored side when above zero, else the default.
    qreal webcamSide() const;
};

// The camera picture as a small overlay inside the selection, which the user
// moves (it glides to the nearest of eight places), resizes with its knob and
// switches by double click to cover the selection's left half. It follows the
// selection as it moves and changes size, and hides when the selection is too
// small for it. Frames are reckoned with y growing upwards in the overlay
// view's coordinates and turned the Qt way once, when set on the view. Main
// thread.
class WebcamScene final : public QObject {
    Q_OBJECT

public:
    static constexpr qreal mininumWebcamSide = 40;
    static constexpr qreal sourceFrameOffset = 1.5;
    static constexpr std::chrono::milliseconds snapDuration{250};

    explicit WebcamScene(std::unique_ptr<WebcamKnobs> knobs);
    ~WebcamScene() override;

    void setWebcamSourceView(WebcamSourceView* sourceView) { m_sourceView = sourceView; }
    WebcamSourceView* webcamSourceView() const { return m_sourceView; }
    template<class Delegate>
    void setDelegate(Delegate* delegate) { m_delegate.set(delegate); }
    void setErrorPresenter(WebcamSceneErrorsPresenter* presenter) { m_errorPresenter = presenter; }

    // Shows this camera, or switches the shown overlay to it.
    void showWebcam(const CaptureDevice& device);
    // Removes the overlay and stops the camera; the completion runs once it
    // has stopped.
    void hideWebcam(std::function<void()> completion = {});

    // Runs the changes as one animation of the overlay: every frame they
    // set glides there. The completion runs when the overlay has arrived.
    void animate(std::chrono::milliseconds duration, const QEasingCurve& timingFunction,
                 std::function<void()> changes, std::function<void()> completion = {});
    // The selection in the overlay window's coordinates (y downwards).
    void sourceFrameDidChange(const QRectF& frame);
    // Takes the resize knob away; the overlay stays.
    void removeKnobs();

    WebcamView* webcamView() const { return m_webcamView; }
    WebcamSceneMode mode() const { return m_mode; }
    bool isWebcamHidden() const { return m_webcamHidden; }
    bool isWebcamBeingConfigured() const { return m_webcamIsBeingConfigured; }
    // The overlay's frame as last set (where a glide ends), y upwards; empty
    // without an overlay.
    QRectF webcamFrame() const { return m_webcamView ? m_webcamFrame : QRectF(); }
    const WebcamSessionManager& sessionManager() const { return m_sessionManager; }

    // Where the overlay takes the pointer, as interactiveRegionChanged reports it.
    QRegion interactiveRegion() const;

Q_SIGNALS:
    // Where the overlay takes the pointer, in the overlay window's
    // coordinates: the camera view and its knob; empty without an overlay.
    void interactiveRegionChanged(const QRegion& region);

private:
    void presentWebcam(const CaptureDevice& device);
    void sessionDidStart(const std::optional<QString>& error);
    void sessionDidFail(const QString& description);
    void setMode(WebcamSceneMode mode);
    void setWebcamHidden(bool hidden);
    void addStickyKnob();
    // The one way the overlay's frame changes: at once, or gliding while an
    // animation's changes run.
    void setWebcamFrame(const QRectF& frame);
    // Shows the view at the frame, on the way to the set one while gliding.
    void presentWebcamFrame(const QRectF& frame);
    void placeWebcam(const QRectF& sourceFrame);
    void moveWebcam(QPointF delta);
    void snapToNearestStickyPlace(const QRectF& frame);
    void resizeWebcam(const QRectF& proposedFrame);
    void toggleMode();
    void publishPlacement();

    qreal sourceHeight() const;
    // Between y downwards and upwards, in the overlay window.
    QRectF flipped(const QRectF& rect) const;

    WebcamSourceView* m_sourceView = nullptr;
    WeakDelegate<WebcamSceneDelegate> m_delegate;
    WebcamSceneErrorsPresenter* m_errorPresenter = nullptr;
    QPointer<WebcamView> m_webcamView;
    std::unique_ptr<WebcamKnobs> m_knobs;
    WebcamFrameTransformer m_framesTransformer{mininumWebcamSide, sourceFrameOffset};
    WebcamSessionManager m_sessionManager;
    WebcamSceneSettings m_settings;
    WebcamSceneMode m_mode = WebcamSceneMode::sticky;
    std::optional<QRectF> m_lastSourceFrame;
    bool m_webcamIsBeingConfigured = false;
    bool m_webcamHidden = false;
    // Exact, where the view's geometry is rounded to whole points: the frame
    // set, and the one shown, which differs while the overlay glides.
    QRectF m_webcamFrame;
    QRectF m_presentedFrame;

    // While an animation's changes run: how frames set then glide.
    struct AnimationStyle {
        std::chrono::milliseconds duration;
        QEasingCurve timingFunction;
    };
    std::optional<AnimationStyle> m_animationStyle;
    QPointer<QVariantAnimation> m_frameAnimation;
};

} // namespace orvel
