#pragma once

#include "app/gif/GIFConverter.h"
#include "app/gif/GIFConverterFlowErrorPresenter.h"
#include "app/gif/GIFConverterFlowService.h"

#include "app/core/analytics/AnalyticsService.h"
#include "app/core/settings/InputSettingsService.h"
#include "app/core/system/UserNotificationsService.h"
#include "app/library/ScreenCaptureStoreService.h"
#include "app/sharing/PasteboardHelperService.h"
#include "app/sharing/ShareService.h"
#include "app/sharing/ShareStatesService.h"

#include "OrvelShared/foundation/account/UserAccountStoreService.h"
#include "OrvelShared/foundation/files/DirectoriesService.h"
#include "OrvelShared/foundation/logging/LogService.h"
#include "app/core/AppScreenCaptureHelperService.h"

#include "Platform/container/ServiceContainer.h"

#include <QDateTime>

#include <memory>

namespace orvel {

// Takes a movie to a GIF in the library: names it, has it converted in the
// internal folder, moves it into the library, and uploads it when someone is
// signed in or puts it on the clipboard otherwise. After a failed conversion
// the user tries again or gives up; a recording given up on still goes into
// the library, as it is the only copy. Main thread.
class GIFConverterFlowManager final : public GIFConverterFlowService,
                                      public std::enable_shared_from_this<GIFConverterFlowManager> {
public:
    GIFConverterFlowManager();

    void convertVideoToGIF(const QUrl& videoURL, GIFConversionMode mode, const std::optional<QRectF>& recordedArea,
                           int fps, int downscale) override;

private:
    struct Conversion {
        QUrl movieURL;
        GIFConversionMode mode;
        std::optional<QRectF> recordedArea;
        int fps;
        int downscale;
        QUrl gifExportURL;
        QDateTime startTime;
    };

    void start(Conversion conversion);
    QString gifFileName(const Conversion& conversion) const;
    void handleResult(const Conversion& conversion, const Result<QUrl, GIFGeneratorError>& result);
    void handleFailure(const Conversion& conversion, const GIFGeneratorError& error);
    void answerFailure(const Conversion& conversion, AlertResponse response);
    void finish(const Conversion& conversion);
    void trackConversion(const Conversion& conversion, const GIF& gif, std::optional<qint64> movieSize,
                         const QDateTime& finishTime);
    void handOn(const GIF& gif);
    void keepRecordingInLibrary(const Conversion& conversion);
    void presentError(const QString& message);

    LazyInjected<ScreenCaptureStoreService> m_screenCaptureStore{QStringLiteral("screenCaptureStoreService")};
    LazyInjected<AppScreenCaptureHelperService> m_screenCaptureHelperService{
        QStringLiteral("screenCaptureHelperService")};
    LazyInjected<InputSettingsService> m_inputSettings{QStringLiteral("inputSettingsService")};
    LazyInjected<DirectoriesService> m_directoriesService{QStringLiteral("directoriesService")};
    LazyInjected<LogService> m_logService{QStringLiteral("logService")};
    LazyInjected<UserAccountStoreService> m_userStore{QStringLiteral("userAccountStoreService")};
    LazyInjected<ShareService> m_shareService{QStringLiteral("shareService")};
    LazyInjected<ShareStatesService> m_shareStates{QStringLiteral("shareStatesService")};
    LazyInjected<PasteboardHelperService> m_pasteboardHelper{QStringLiteral("pasteboardHelperService")};
    LazyInjected<AnalyticsService> m_analyticsService{QStringLiteral("analyticsService")};
    LazyInjected<UserNotificationsService> m_userNotificationsSender{QStringLiteral("userNotificationsService")};
    const std::shared_ptr<GIFConverter> m_gifConverter;
    const std::shared_ptr<GIFConverterFlowErrorPresenter> m_errorPresenter;
};

} // namespace orvel
