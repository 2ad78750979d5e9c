#pragma once

#include "app/core/utilities/WeakDelegate.h"
#include "app/core/settings/CaptureDevice.h"

#include <QEasingCurve>
#include <QObject>
#include <QRectF>

#include <chrono>
#include <functional>

namespace orvel {

class WebcamSourceView;
class WebcamSceneErrorsPresenter;

class WebcamSceneDelegate {
public:
    virtual ~WebcamSceneDelegate() = default;

    // The camera view was shrunk to 40 points or less and closed.
    virtual void webcamViewDidClose() = 0;
};

// The camera overlay inside the selection. This build shows no camera
// picture yet: it keeps which camera is to be shown and the frame it follows.
class WebcamScene final : public QObject {
    Q_OBJECT

public:
    void setWebcamSourceView(WebcamSourceView* sourceView) { m_sourceView = sourceView; }
    WebcamSourceView* webcamSourceView() const { return m_sourceView; }
    template<class Delegate>
    void setDelegate(Delegate* delegate) { m_delegate.set(delegate); }
    void setErrorPresenter(WebcamSceneErrorsPresenter* presenter) { m_errorPresenter = presenter; }

    void showWebcam(const CaptureDevice& device);
    // Stops the camera and runs the completion, when there is one.
    void hideWebcam(std::function<void()> completion = {});
    bool isWebcamHidden() const { return !m_device.has_value(); }
    const std::optional<CaptureDevice>& device() const { return m_device; }

    // Runs the changes as one animation of the camera view.
    void animate(std::chrono::milliseconds duration, const QEasingCurve& timingFunction,
                 std::function<void()> changes, std::function<void()> completion = {});
    // The selection in the overlay window's coordinates.
    void sourceFrameDidChange(const QRectF& frame) { m_sourceFrame = frame; }
    const QRectF& sourceFrame() const { return m_sourceFrame; }
    void removeKnobs() {}

private:
    WebcamSourceView* m_sourceView = nullptr;
    WeakDelegate<WebcamSceneDelegate> m_delegate;
    WebcamSceneErrorsPresenter* m_errorPresenter = nullptr;
    std::optional<CaptureDevice> m_device;
    QRectF m_sourceFrame;
};

} // namespace orvel
