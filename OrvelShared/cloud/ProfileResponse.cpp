#include "OrvelShared/cloud/ProfileResponse.h"

#include <QJsonValue>

namespace orvel {

std::optional<ProfileResponse> ProfileResponse::fromJson(const QJsonObject& object)
{
    const QJsonValue email = object.value(QLatin1String("email"));
    if (!email.isString())
        return std::nullopt;
    return ProfileResponse{email.toString()};
}

} // namespace orvel
