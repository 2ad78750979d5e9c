#pragma once

#include "OrvelShared/foundation/logging/LogService.h"
#include "Platform/container/ServiceContainer.h"

#include <QUrl>

namespace orvel {

// How the GIF made from a recording is named.
enum class GIFConversionMode {
    // As a new recording: "Screen Cast <date>.gif".
    newScreencast,
};

// Converts recordings to GIF. Main thread.
class GIFConverterFlowService {
public:
    virtual ~GIFConverterFlowService() = default;

    // Converts the recording at that frame rate, its size divided by the
    // downscale, and brings the GIF into the library.
    virtual void convertVideoToGIF(const QUrl& videoURL, GIFConversionMode mode, int fps, int downscale) = 0;
};

// Until the GIF conversion lands, a conversion is only named in the log.
class GIFConverterFlowManager final : public GIFConverterFlowService {
public:
    void convertVideoToGIF(const QUrl& videoURL, GIFConversionMode, int fps, int downscale) override
    {
        m_logService->info(QStringLiteral("The GIF conversion is not available yet: %1 (%2 fps, downscale %3) "
                                          "stays as it is")
                               .arg(videoURL.toLocalFile())
                               .arg(fps)
                               .arg(downscale),
                           true, {});
    }

private:
    LazyInjected<LogService> m_logService{QStringLiteral("logService")};
};

} // namespace orvel
