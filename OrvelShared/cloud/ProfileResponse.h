#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

namespace orvel {

// The body of the "profile/me" answer.
struct ProfileResponse {
    QString email;

    // Absent when the text field "email" is missing.
    static std::optional<ProfileResponse> fromJson(const QJsonObject& object);

    bool operator==(const ProfileResponse&) const = default;
};

} // namespace orvel
