#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace orvel {

// The answer of a request that the server accepted (status 200 to 299).
struct HTTPResponse {
    qint64 statusCode = 0;
    QByteArray data;

    bool operator==(const HTTPResponse&) const = default;
};

// Why a request ended without a usable HTTP answer.
struct HTTPError {
    enum class Kind {
        // The server answered with a status outside 200 to 299.
        badResponse,
        // We cancelled the request.
        cancelledTask,
        // The request ended without error but without an HTTP status.
        invalidResponse,
    };

    Kind kind = Kind::invalidResponse;
    int statusCode = 0;
    std::optional<QByteArray> data;

    static HTTPError badResponse(int statusCode, std::optional<QByteArray> data) { return {Kind::badResponse, statusCode, std::move(data)}; }
    static HTTPError cancelledTask() { return {Kind::cancelledTask, 0, std::nullopt}; }
    static HTTPError invalidResponse() { return {Kind::invalidResponse, 0, std::nullopt}; }

    // What the user reads: the message the service gave in its body (a JSON
    // object's "error" or "message" text, or the "message" of its "error"
    // object), else "Bad response"; never the status code, nor the body
    // itself.
    QString localizedDescription() const;
    // What the log keeps: the description with the status and the body as
    // the service sent it.
    QString logDescription() const;

    bool operator==(const HTTPError&) const = default;
};

// An error of the network layer itself: no connection, a time-out, a
// refused address. The code is Qt's QNetworkReply::NetworkError.
struct URLError {
    int code = 0;
    QString description;

    QString localizedDescription() const { return description; }

    bool operator==(const URLError&) const = default;
};

} // namespace orvel
