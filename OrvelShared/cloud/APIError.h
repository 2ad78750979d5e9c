#pragma once

#include <QString>
#include <QStringList>

namespace orvel {

// What the API client itself makes of an answer, or of an address it cannot
// form.
struct APIError {
    enum class Kind {
        // A status outside 200 to 299 with the service's JSON error body.
        errors,
        // A body that is not the JSON the request expects.
        schemaMismatch,
        // The service's address and the endpoint do not form a web address.
        invalidURL,
    };

    Kind kind = Kind::schemaMismatch;
    // The service's messages, in its order (errors only).
    QStringList errors;
    // The decoding error (schemaMismatch) or the address (invalidURL).
    QString detail;

    static APIError fromErrors(QStringList errors) { return {Kind::errors, std::move(errors), {}}; }
    static APIError schemaMismatch(QString errorDescription) { return {Kind::schemaMismatch, {}, std::move(errorDescription)}; }
    static APIError invalidURL(QString address) { return {Kind::invalidURL, {}, std::move(address)}; }

    QString localizedDescription() const;

    bool operator==(const APIError&) const = default;
};

} // namespace orvel
