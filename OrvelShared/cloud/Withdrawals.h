#pragma once

#include "OrvelShared/cloud/APIService.h"
#include "OrvelShared/cloud/UnwithdrawnUploads.h"
#include "OrvelShared/cloud/WorkInFlight.h"
#include "OrvelShared/foundation/logging/LogService.h"

#include <memory>
#include <mutex>

namespace orvel {

// Takes back files the service holds of uploads that did not end well: asks
// it to delete each one. A withdrawal is written down before it goes and
// struck off once the service answered it, so that one the program did not
// see answered (the program ended first, the network failed, nobody was
// signed in) is asked for again by withdrawLeftOnes() at a later signed-in
// start. The service's refusal (its error document) is its last word and
// struck off as well. The work in flight counts each withdrawal until it
// was answered or its answer can no longer come. The cloud API client is
// held from the first withdrawal on, so that it outlives them: whatever
// releases the services, the withdrawals' owner decides when it goes. Any
// thread.
class Withdrawals {
public:
    explicit Withdrawals(std::shared_ptr<WorkInFlight> workInFlight = std::make_shared<WorkInFlight>(),
                         UnwithdrawnUploads::FilePath storePath = {});

    const std::shared_ptr<WorkInFlight>& workInFlight() const { return m_workInFlight; }

    // Through the client and the log of the upload that began the file.
    void withdraw(const QString& remoteName, const std::shared_ptr<APIService>& apiService,
                  const std::shared_ptr<LogService>& log);
    // Asks again for those an earlier run wrote down. Reads their file: off
    // the main thread.
    void withdrawLeftOnes(const std::shared_ptr<APIService>& apiService, const std::shared_ptr<LogService>& log);

    // Whether a withdrawal that failed so may succeed later: the service did
    // not answer it, or nobody was signed in to send it.
    static bool isWorthRetrying(const CloudError& error);

private:
    // Keeps the first client and log it is given, and makes the store.
    void keep(const std::shared_ptr<APIService>& apiService, const std::shared_ptr<LogService>& log);
    void send(const QString& remoteName);

    const std::shared_ptr<WorkInFlight> m_workInFlight;
    const UnwithdrawnUploads::FilePath m_storePath;
    std::mutex m_mutex;
    std::shared_ptr<APIService> m_apiService;
    std::shared_ptr<LogService> m_log;
    std::shared_ptr<UnwithdrawnUploads> m_store;
};

} // namespace orvel
