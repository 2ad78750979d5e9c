#pragma once

#include "OrvelShared/cloud/APIError.h"
#include "OrvelShared/cloud/Endpoint.h"

#include "Platform/core/Result.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <functional>

namespace orvel {

// Turns a JSON body into a response type with a static
// fromJson(const QJsonObject&) -> std::optional<Response>.
template<class Response>
Result<Response, APIError> decodeResponse(const QByteArray& body)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return Result<Response, APIError>::failure({APIError::Kind::decoding, parseError.errorString(), 0});
    if (!document.isObject())
        return Result<Response, APIError>::failure({APIError::Kind::decoding, QStringLiteral("not a JSON object"), 0});
    std::optional<Response> response = Response::fromJson(document.object());
    if (!response)
        return Result<Response, APIError>::failure({APIError::Kind::decoding, QStringLiteral("fields are missing"), 0});
    return Result<Response, APIError>::success(std::move(*response));
}

// The client of the cloud service's API.
class APIService {
public:
    using BodyCompletion = std::function<void(Result<QByteArray, APIError>)>;

    virtual ~APIService() = default;

    // A GET of the endpoint with the account key. Without a key (or without a
    // valid address) the completion runs at once on the calling thread and
    // false is returned; otherwise it runs with the answer's body on the
    // client's network thread, never the main thread.
    virtual bool get(const Endpoint& endpoint, BodyCompletion completion) = 0;

    // The same, with the body decoded into the response type.
    template<class Response>
    bool get(const Endpoint& endpoint, std::function<void(Result<Response, APIError>)> completion)
    {
        return get(endpoint, BodyCompletion([completion = std::move(completion)](Result<QByteArray, APIError> body) {
            completion(body ? decodeResponse<Response>(body.value()) : Result<Response, APIError>::failure(body.error()));
        }));
    }
};

} // namespace orvel
