#pragma once

#include "OrvelShared/foundation/logging/LogService.h"

#include <QString>

#include <memory>
#include <optional>

namespace orvel {

// Keeps the account key out of the preferences and the logs: in the desktop's
// Secret Service, or, when that does not answer, in a file only the user may
// read (saying so once in the log). The file, when present, holds the newest
// key: a successful save to the Secret Service removes it.
//
// All vaults share one serial queue with a thread of its own: the Secret
// Service is reached there, and saves run in the order they were asked for,
// before any later load.
class AccountKeyVault : public std::enable_shared_from_this<AccountKeyVault> {
public:
    AccountKeyVault(QString fallbackFilePath, std::shared_ptr<LogService> log);

    // Waits for the queue.
    std::optional<QString> load() const;
    // Saves (or, with no key, removes) in the background.
    void save(const std::optional<QString>& key);
    // Waits until every save asked for so far is done.
    void synchronize() const;

private:
    std::optional<QString> loadOnQueue() const;
    void saveOnQueue(const QString& key);
    void removeOnQueue();

    std::optional<QString> readFallbackFile() const;
    bool writeFallbackFile(const QString& key);
    void reportFallback();

    const QString m_fallbackFilePath;
    const std::shared_ptr<LogService> m_log;
    bool m_fallbackReported = false;
};

} // namespace orvel
