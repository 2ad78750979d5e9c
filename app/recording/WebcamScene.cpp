#include "app/recording/WebcamScene.h"

namespace orvel {

void WebcamScene::showWebcam(const CaptureDevice& device)
{
    m_device = device;
}

void WebcamScene::hideWebcam(std::function<void()> completion)
{
    m_device.reset();
    if (completion)
        completion();
}

void WebcamScene::animate(std::chrono::milliseconds, const QEasingCurve&, std::function<void()> changes,
                          std::function<void()> completion)
{
    if (changes)
        changes();
    if (completion)
        completion();
}

} // namespace orvel
