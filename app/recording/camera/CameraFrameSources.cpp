/*
 * Makes camera sources through a function looked up in a loadable module, and turns a failed
 * lookup into a source whose start reports the error, so callers have one way of failing to
 * handle.
 */
#include "app/recording/camera/CameraFrameSources.h"

#include "app/recording/camera/WebcamCaptureModule.h"

#include "Platform/modules/LoadableModule.h"

namespace orvel {

namespace {

// A camera the module could not be loaded for: it fails to start.
class MissingModuleFrameSource final : public WebcamFrameSource {
public:
    std::optional<QString> start(FrameHandler, ErrorHandler) override
    {
        return QStringLiteral("The camera could not be opened: its module is missing");
    }
};

} // namespace

std::unique_ptr<WebcamFrameSource> CameraFrameSources::makeSource(const CaptureDevice& device)
{
    static LoadableModule& module = LoadableModule::lasting(QString::fromLatin1(WebcamCaptureModule::fileName));
    auto* make = module.functionOrWarnOnce<WebcamCaptureModule::MakeSource>(WebcamCaptureModule::makeSource);
    if (!make)
        return std::make_unique<MissingModuleFrameSource>();
    // The module returns a bare pointer that the caller owns; it is wrapped at once.
    return std::unique_ptr<WebcamFrameSource>(make(device));
}

} // namespace orvel
