#pragma once

#include <QDateTime>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <optional>

namespace orvel {

// The browser completes a sign-in by opening "orvel://setup?key=<account key>".
namespace SignInCallback {

// The key of a sign-in callback, possibly empty, and empty when it is not one
// that can be sent (AccountKey); none for any other URL (other scheme or host,
// or no "key" in the query).
std::optional<QString> accountKey(const QUrl& url);

} // namespace SignInCallback

// A sign-in that the user started from Orvel and that the browser has not
// completed yet. Only such a sign-in may be completed by a callback: any
// other program can open an orvel:// URL, and must not sign the user into an
// account it chose.
class PendingSignIn {
public:
    using Clock = std::function<QDateTime()>;
    static constexpr std::chrono::minutes lifetime{15};

    explicit PendingSignIn(Clock clock = &QDateTime::currentDateTimeUtc) : m_clock(std::move(clock)) {}

    void start() { m_startedAt = m_clock(); }
    // Started within the lifetime and not finished since.
    bool isPending() const;
    void finish() { m_startedAt.reset(); }

private:
    Clock m_clock;
    std::optional<QDateTime> m_startedAt;
};

} // namespace orvel
