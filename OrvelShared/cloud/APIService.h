#pragma once

#include "OrvelShared/cloud/CloudError.h"
#include "OrvelShared/cloud/Endpoint.h"
#include "OrvelShared/cloud/HTTPMethod.h"
#include "OrvelShared/cloud/StrictJsonReader.h"
#include "OrvelShared/cloud/RequestHandle.h"

#include "Platform/core/Result.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <functional>
#include <optional>

namespace orvel {

// The client of the cloud service's API. Every request that starts ends in
// exactly one completion, on the client's network thread (never the main
// thread); cancelling its handle makes that completion HTTPError
// cancelledTask. A request that cannot be formed (signed out:
// missingAuthToken; an address that does not parse: APIError invalidURL)
// completes at once on the calling thread and gives an empty handle.
class APIService {
public:
    // The JSON text to decode as the expected response: the success body, or
    // "{}" for an empty one.
    using JsonCompletion = std::function<void(Result<QByteArray, CloudError>)>;

    virtual ~APIService() = default;

    virtual RequestHandle request(HTTPMethod method, const Endpoint& endpoint, std::optional<QByteArray> body,
                                  JsonCompletion completion) = 0;
    // The account the requests go as now, told apart from others by a
    // fingerprint of its key that cannot give the key back; none signed out.
    // Any thread.
    virtual std::optional<QString> account() const = 0;

    // Response needs static decode(const QJsonValue&) -> Result<Response, QString>.
    template<class Response>
    RequestHandle get(const Endpoint& endpoint, std::function<void(Result<Response, CloudError>)> completion)
    {
        return request(HTTPMethod::get, endpoint, std::nullopt, decoding<Response>(std::move(completion)));
    }

    // Body needs toJson() -> QJsonObject; it is sent as compact JSON.
    template<class Response, class Body>
    RequestHandle post(const Body& body, const Endpoint& endpoint, std::function<void(Result<Response, CloudError>)> completion)
    {
        return request(HTTPMethod::post, endpoint, QJsonDocument(body.toJson()).toJson(QJsonDocument::Compact),
                       decoding<Response>(std::move(completion)));
    }

private:
    template<class Response>
    static JsonCompletion decoding(std::function<void(Result<Response, CloudError>)> completion)
    {
        return [completion = std::move(completion)](Result<QByteArray, CloudError> json) {
            using Outcome = Result<Response, CloudError>;
            if (json.isFailure()) {
                completion(Outcome::failure(json.error()));
                return;
            }
            Result<Response, QString> decoded = decodeJsonValue<Response>(json.value());
            completion(decoded ? Outcome::success(std::move(decoded).value())
                               : Outcome::failure(APIError::schemaMismatch(decoded.error())));
        };
    }
};

} // namespace orvel
