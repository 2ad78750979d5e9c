#pragma once

#include "app/library/DirectoryWatcher.h"
#include "app/library/ScreenCapturesManager.h"

#include "OrvelShared/foundation/files/FileStorageService.h"
#include "Platform/container/ServiceContainer.h"
#include "Platform/dispatch/SerialQueue.h"

#include <atomic>
#include <memory>

namespace orvel {

// Takes files that other programs shared with Orvel (they wait in the exchange
// folder) into the capture library: those already waiting, then each one as it
// arrives. A file leaves the exchange folder only once its copy is in the
// library; one that could not be taken in waits there for the next intake, and
// so do those still waiting when the handler goes (the program ends): it
// finishes the file it is on and takes in no more.
class SharedFilesHandler {
public:
    SharedFilesHandler() = default;
    virtual ~SharedFilesHandler();

    SharedFilesHandler(const SharedFilesHandler&) = delete;
    SharedFilesHandler& operator=(const SharedFilesHandler&) = delete;

    // Takes in what waits in the exchange folder, one file at a time on the
    // handler's queue. Returns at once.
    virtual void importPendingFiles();
    // Watches the exchange folder (created when missing), takes in what waits
    // there and then files as they arrive. A folder renamed away or removed
    // meanwhile is followed by the one at its path, watched anew (and made
    // again when none is there): shares go on arriving there. Main thread.
    virtual void startWatching();

private:
    void importFiles();

    Injected<FileStorageService> m_fileStorageService{QStringLiteral("fileStorageService")};
    ScreenCapturesManager m_screenCapturesManager;
    std::unique_ptr<DirectoryWatcher> m_directoryWatcher;
    // Lives as long as the handler, for the work it hands the main thread.
    std::shared_ptr<const bool> m_alive = std::make_shared<const bool>(true);
    // Set as the handler goes: the intake stops after the file it is on.
    std::atomic<bool> m_ending = false;
    // Last, so that it finishes its work before the members above go.
    SerialQueue m_queue{QStringLiteral("com.fernwoodworks.SharedFilesHandler")};
};

} // namespace orvel
