/*
 * Builds the profile from a JSON value, reading all four members before asking the reader once for
 * an error.
 */
#include "OrvelShared/cloud/ProfileResponse.h"

#include "OrvelShared/cloud/StrictJsonReader.h"

namespace orvel {

Result<ProfileResponse, QString> ProfileResponse::decode(const QJsonValue& value)
{
    StrictJsonReader reader(value);
    // Braced initialisation evaluates left to right, so these reads must keep the order of the
    // struct's members.
    ProfileResponse response{
        reader.string(QLatin1String("email")),
        reader.boolean(QLatin1String("is_active")),
        reader.boolean(QLatin1String("is_email_confirmed")),
        reader.boolean(QLatin1String("is_quentan")),
    };
    if (reader.error())
        return Result<ProfileResponse, QString>::failure(*reader.error());
    return Result<ProfileResponse, QString>::success(std::move(response));
}

} // namespace orvel
