#pragma once

#include <QString>

namespace orvel {

// A path of the cloud API, below "<base>/api/v1/".
class Endpoint {
public:
    static Endpoint start() { return Endpoint(QStringLiteral("upload/start")); }
    static Endpoint complete() { return Endpoint(QStringLiteral("upload/complete")); }
    // "delete" is a keyword in C++.
    static Endpoint delete_() { return Endpoint(QStringLiteral("upload/delete")); }
    static Endpoint me() { return Endpoint(QStringLiteral("profile/me")); }
    static Endpoint custom(QString path) { return Endpoint(std::move(path)); }

    const QString& path() const { return m_path; }

    bool operator==(const Endpoint&) const = default;

private:
    explicit Endpoint(QString path) : m_path(std::move(path)) {}

    QString m_path;
};

} // namespace orvel
