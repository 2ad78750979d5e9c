/*
 * Gives a CloudError its text for the user and for the log, where only HTTPError has a fuller one,
 * and recognises our own cancellations by HTTPError's kind.
 */
#include "OrvelShared/cloud/CloudError.h"

namespace orvel {

QString localizedDescription(const CloudError& error)
{
    return std::visit([](const auto& value) {
        using Value = std::decay_t<decltype(value)>;
        // These two types are described by free functions. Without an overload of its own, such a
        // value would convert to CloudError and call this function again without end.
        if constexpr (std::is_same_v<Value, UserAccountStoreError> || std::is_same_v<Value, ShareServiceError>)
            return orvel::localizedDescription(value);
        else
            return value.localizedDescription();
    }, error);
}

QString logDescription(const CloudError& error)
{
    if (const HTTPError* httpError = std::get_if<HTTPError>(&error))
        return httpError->logDescription();
    return localizedDescription(error);
}

bool isCancelledTask(const CloudError& error)
{
    const HTTPError* httpError = std::get_if<HTTPError>(&error);
    return httpError && httpError->kind == HTTPError::Kind::cancelledTask;
}

} // namespace orvel
