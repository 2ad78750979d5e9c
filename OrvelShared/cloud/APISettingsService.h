#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace orvel {

// Where shared captures are published.
class APISettingsService {
public:
    virtual ~APISettingsService() = default;

    // The content host's address: a scheme and a host, no trailing path.
    virtual QString domain() const = 0;
    // The domain as a web address; absent when it does not parse.
    virtual std::optional<QUrl> shareURLHost() const = 0;
};

} // namespace orvel
