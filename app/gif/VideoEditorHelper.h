#pragma once

#include "app/core/utilities/ScreenshotHelper.h"

#include "OrvelShared/foundation/logging/LogService.h"
#include "Platform/container/ServiceContainer.h"

#include <QSizeF>
#include <QUrl>

#include <functional>
#include <optional>

namespace orvel {

// Sizes the video editor to its movie on the screen under the pointer.
class VideoEditorHelper {
public:
    using ScreenUnderPointer = std::function<std::optional<ScreenMetrics>()>;

    explicit VideoEditorHelper(ScreenUnderPointer screenUnderPointer = currentScreen);

    // The movie's picture in points, shrunk to 0.7 of the screen's width and
    // then to 0.8 of its height, proportions kept and never enlarged. None
    // without a screen or a picture.
    std::optional<QSizeF> editorWindowSize(const QUrl& videoFileURL) const;

    static std::optional<ScreenMetrics> currentScreen();

private:
    ScreenUnderPointer m_screenUnderPointer;
    LazyInjected<LogService> m_logService{QStringLiteral("logService")};
};

} // namespace orvel
