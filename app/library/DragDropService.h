#pragma once

#include "app/library/ScreenCaptureStoreService.h"
#include "app/sharing/ShareService.h"
#include "app/sharing/ShareStatesService.h"

#include "OrvelShared/foundation/account/UserAccountStoreService.h"
#include "OrvelShared/foundation/logging/LogService.h"
#include "Platform/container/ServiceContainer.h"
#include "Platform/dispatch/SerialQueue.h"

#include <QDateTime>
#include <QList>
#include <QUrl>

#include <functional>

namespace orvel {

// Takes in files dropped on the application (the tray icon takes no drops, so
// they are dropped on its popover) while someone is signed in: each is copied
// into the library under its name and the moment of the drop, then uploaded.
// The dropped files stay where they were. Failures are logged, never shown.
class DragDropService {
public:
    using Clock = std::function<QDateTime()>;
    // Whether at least one file was imported and shared; on the main thread.
    using Completion = std::function<void(bool imported)>;

    explicit DragDropService(Clock clock = &QDateTime::currentDateTime);
    virtual ~DragDropService() = default;

    // Signed out the drop is refused. Otherwise the files are copied in, in
    // order, on the service's queue; anything that is no regular file (a
    // folder, a vanished or remote file) ends the import there, and the files
    // before it stay imported. Main thread; returns at once.
    void takeDroppedFiles(const QList<QUrl>& urls, Completion completion = {});

    // "notes.txt" dropped at 14:05:09 on 30 December 2024 becomes
    // "notes 2024-12-30 at 14.05.09.txt".
    static QString importedFileName(const QString& droppedName, const QDateTime& droppedAt);

private:
    bool importDroppedFile(const QUrl& fileURL);

    Clock m_clock;
    LazyInjected<UserAccountStoreService> m_userStore{QStringLiteral("userAccountStoreService")};
    Injected<LogService> m_logService{QStringLiteral("logService")};
    LazyInjected<ShareService> m_shareService{QStringLiteral("shareService")};
    LazyInjected<ShareStatesService> m_shareStatesService{QStringLiteral("shareStatesService")};
    LazyInjected<ScreenCaptureStoreService> m_screenCaptureStore{QStringLiteral("screenCaptureStoreService")};
    // Last, so that it finishes its work before the members above go.
    SerialQueue m_queue{QStringLiteral("com.orvel.DragDropService")};
};

} // namespace orvel
