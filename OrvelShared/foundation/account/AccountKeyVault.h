#pragma once

#include "OrvelShared/foundation/logging/LogService.h"

#include <QString>

#include <chrono>
#include <functional>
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
// before any later load. No request to the Secret Service holds the queue
// longer than the time limit: one that has not answered by then (a locked
// keyring waiting for its password, a service that never answers) counts as
// no answer.
class AccountKeyVault : public std::enable_shared_from_this<AccountKeyVault> {
public:
    // Longer than D-Bus's own limit for a reply, so a service that does not
    // answer fails by itself first; what outlasts it is a keyring waiting for
    // the user to unlock it.
    static constexpr std::chrono::milliseconds defaultSecretServiceTimeLimit = std::chrono::seconds(30);

    AccountKeyVault(QString fallbackFilePath, std::shared_ptr<LogService> log,
                    std::chrono::milliseconds secretServiceTimeLimit = defaultSecretServiceTimeLimit);

    // Loads in the background, after the saves asked for so far, and hands the
    // key to `loaded` on the queue.
    void load(std::function<void(std::optional<QString>)> loaded) const;
    // Saves (or, with no key, removes) in the background.
    void save(const std::optional<QString>& key);
    // Waits until every save asked for so far is done.
    void synchronize() const;

private:
    std::optional<QString> loadOnQueue() const;
    // The key when it is one that can be sent; otherwise none, after saying
    // so in the log and dropping it from where it came from.
    std::optional<QString> acceptable(std::optional<QString> key, const QString& source, const std::function<void()>& drop) const;
    void saveOnQueue(const QString& key);
    void removeOnQueue();

    std::optional<QString> readFallbackFile() const;
    bool writeFallbackFile(const QString& key);
    void reportFallback();

    const QString m_fallbackFilePath;
    const std::shared_ptr<LogService> m_log;
    const std::chrono::milliseconds m_secretServiceTimeLimit;
    bool m_fallbackReported = false;
};

} // namespace orvel
