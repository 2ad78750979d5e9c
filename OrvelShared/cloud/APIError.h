#pragma once

#include <QString>

namespace orvel {

// Why a request to the cloud service gave no usable answer.
struct APIError {
    enum class Kind {
        // No account key is stored (UserAccountStoreError::missingAuthToken).
        missingAuthToken,
        // The service's address and the endpoint do not form a web address.
        invalidURL,
        // The request did not reach the service or its answer did not arrive.
        transport,
        // The service answered with a status outside 200 to 299.
        httpStatus,
        // The answer is not the JSON that was expected.
        decoding,
    };

    Kind kind;
    QString detail;
    int statusCode = 0;

    static APIError missingAuthToken();

    QString localizedDescription() const;

    bool operator==(const APIError&) const = default;
};

} // namespace orvel
