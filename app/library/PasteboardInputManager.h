#pragma once

#include "app/core/AppScreenCaptureHelperService.h"
#include "app/library/PasteboardInputService.h"
#include "app/library/ScreenCaptureStoreService.h"
#include "app/sharing/ShareService.h"

#include "OrvelShared/foundation/account/UserAccountStoreService.h"
#include "OrvelShared/foundation/logging/LogService.h"
#include "Platform/container/ServiceContainer.h"
#include "Platform/dispatch/SerialQueue.h"

#include <QByteArray>
#include <QImage>
#include <QUrl>

#include <cstdint>

namespace orvel {

// Imports pasted files as copies in the library and pasted images as new
// "Screen Shot" PNG files, each shared when someone is signed in. The
// clipboard is read on the main thread; the files are written on the
// manager's own queue, in the clipboard's order.
class PasteboardInputManager final : public PasteboardInputService {
public:
    PasteboardInputManager() = default;
    ~PasteboardInputManager() override = default;

    PasteboardInputManager(const PasteboardInputManager&) = delete;
    PasteboardInputManager& operator=(const PasteboardInputManager&) = delete;

    void pasteFromPasteboard() override;

    // A regular file as a copy in the library; whether it arrived. Other
    // items (folders, devices) are refused. Caller's thread.
    bool importFile(const QUrl& fileURL);
    // Image data in any format Qt reads, as a new PNG in the library; whether
    // it arrived. Caller's thread.
    bool importImageData(const QByteArray& data);

private:
    bool importImage(const QImage& image);
    void share(const std::shared_ptr<ScreenCapture>& capture);
    void startGuard();

    LazyInjected<ScreenCaptureStoreService> m_store{QStringLiteral("screenCaptureStoreService")};
    LazyInjected<LogService> m_logger{QStringLiteral("logService")};
    LazyInjected<UserAccountStoreService> m_userStore{QStringLiteral("userAccountStoreService")};
    LazyInjected<ShareService> m_shareService{QStringLiteral("shareService")};
    LazyInjected<AppScreenCaptureHelperService> m_screencaptureHelper{QStringLiteral("screenCaptureHelperService")};

    // The one-second guard between pastes; main thread only. A newer guard
    // makes the timers of older ones do nothing.
    bool m_timerFired = true;
    std::uint64_t m_guardGeneration = 0;
    const std::shared_ptr<int> m_lifetime = std::make_shared<int>(0);

    // Last, so that it finishes its work before the members above go.
    SerialQueue m_queue{QStringLiteral("com.orvel.PasteboardInput")};
};

} // namespace orvel
