#pragma once

#include "Platform/core/Result.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace orvel {

// The JSON bodies of the upload and delete calls. Requests encode with
// toJson(); responses decode strictly with decode().

// Body of "upload/start".
struct StartUploadRequest {
    QString contentType;
    qint64 fileSize = 0;
    // The remote name under which the file is to be stored.
    QString key;

    QJsonObject toJson() const;
};

// Answer of "upload/start".
struct StartUploadResponse {
    QString key;
    // The signed address that takes the file's bytes in one PUT.
    QString signedPut;

    // signedPut as a URL; none when it does not parse.
    std::optional<QUrl> uploadUrl() const;

    static Result<StartUploadResponse, QString> decode(const QJsonValue& value);
};

// Body of "upload/complete".
struct CompleteUploadRequest {
    QString key;

    QJsonObject toJson() const;
};

// Body of "upload/delete".
struct DeleteUploadRequest {
    QString key;

    QJsonObject toJson() const;
};

// The answers of "upload/complete" and "upload/delete": any JSON value.
struct CompleteUploadResponse {
    static Result<CompleteUploadResponse, QString> decode(const QJsonValue&) { return Result<CompleteUploadResponse, QString>::success({}); }
};
struct DeleteUploadResponse {
    static Result<DeleteUploadResponse, QString> decode(const QJsonValue&) { return Result<DeleteUploadResponse, QString>::success({}); }
};

// The body of an answer outside 200 to 299.
struct ModelErrorResponse {
    QStringList errors;

    static Result<ModelErrorResponse, QString> decode(const QJsonValue& value);
};

} // namespace orvel
