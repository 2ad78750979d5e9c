#pragma once

#include "Platform/core/Result.h"

#include <QJsonValue>
#include <QString>

namespace orvel {

// The body of the "profile/me" answer; every member is required.
struct ProfileResponse {
    QString email;
    bool isActive = false;
    bool isEmailConfirmed = false;
    bool isQuentan = false;

    static Result<ProfileResponse, QString> decode(const QJsonValue& value);

    bool operator==(const ProfileResponse&) const = default;
};

} // namespace orvel
