#pragma once

#include "app/gif/VideoEditorResultHandler.h"
#include "app/library/ScreenCapturesManager.h"
#include "app/sharing/PasteboardHelperService.h"
#include "app/sharing/ScreencastAction.h"
#include "app/sharing/ShareStatesService.h"

#include "OrvelShared/cloud/ShareURLHelperService.h"
#include "Platform/container/ServiceContainer.h"

#include <QObject>
#include <QUrl>

namespace orvel {

// Carries out the after-recording actions on a movie in the library, one at a
// time, in the order they are asked for. It lives as long as the scene that
// made it. Main thread.
class ScreencastActionsExecutor : public QObject {
    Q_OBJECT

public:
    void execute(ScreencastAction action, const QUrl& movieURL);

private:
    void copyVideo(const QUrl& movieURL);
    void copyCloudLink(const QUrl& movieURL);
    void openEditor(const QUrl& movieURL);

    LazyInjected<PasteboardHelperService> m_pasteboardHelperService{QStringLiteral("pasteboardHelperService")};
    LazyInjected<ShareURLHelperService> m_shareURLHelperService{QStringLiteral("shareURLHelperService")};
    LazyInjected<ShareStatesService> m_shareStatesService{QStringLiteral("shareStatesService")};
    ScreenCapturesManager m_screenCapturesManager;
    VideoEditorResultHandler m_videoEditorResultHandler;
};

} // namespace orvel
