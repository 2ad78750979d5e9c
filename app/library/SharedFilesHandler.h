#pragma once

#include "OrvelShared/foundation/logging/LogService.h"
#include "Platform/container/ServiceContainer.h"

namespace orvel {

// Takes files that other programs shared with Orvel (they wait in the exchange
// folder) into the capture library: those already waiting, then each one as it
// arrives.
//
// Until the capture library lands, the files stay in the exchange folder and
// both steps only say so in the log.
class SharedFilesHandler {
public:
    SharedFilesHandler() = default;
    virtual ~SharedFilesHandler() = default;

    SharedFilesHandler(const SharedFilesHandler&) = delete;
    SharedFilesHandler& operator=(const SharedFilesHandler&) = delete;

    virtual void importPendingFiles();
    virtual void startWatching();

private:
    Injected<LogService> m_logService{QStringLiteral("logService")};
};

} // namespace orvel
