/*
 * Turns upload and delete requests into JSON objects and the service's answers back into structs,
 * where a decode yields either a fully read response or the reader's error text.
 */
#include "OrvelShared/cloud/UploadModels.h"

#include "OrvelShared/cloud/StrictJsonReader.h"

namespace orvel {

QJsonObject StartUploadRequest::toJson() const
{
    return {{QLatin1String("content_type"), contentType}, {QLatin1String("file_size"), fileSize}, {QLatin1String("key"), key}};
}

std::optional<QUrl> StartUploadResponse::uploadUrl() const
{
    const QUrl url(signedPut, QUrl::StrictMode);
    // A strict parse still accepts text without a scheme, such as "uploads/a.png", as a relative
    // URL; it names no host to send to, so it counts as no address.
    if (!url.isValid() || url.isRelative())
        return std::nullopt;
    return url;
}

Result<StartUploadResponse, QString> StartUploadResponse::decode(const QJsonValue& value)
{
    StrictJsonReader reader(value);
    StartUploadResponse response{reader.string(QLatin1String("key")), reader.string(QLatin1String("signed_put"))};
    // Asked once, after both reads: a failed read does not leave the function by itself, so a
    // half-filled response has to be dropped here.
    if (reader.error())
        return Result<StartUploadResponse, QString>::failure(*reader.error());
    return Result<StartUploadResponse, QString>::success(std::move(response));
}

QJsonObject CompleteUploadRequest::toJson() const
{
    return {{QLatin1String("key"), key}};
}

QJsonObject DeleteUploadRequest::toJson() const
{
    return {{QLatin1String("key"), key}};
}

Result<ModelErrorResponse, QString> ModelErrorResponse::decode(const QJsonValue& value)
{
    StrictJsonReader reader(value);
    ModelErrorResponse response{reader.strings(QLatin1String("errors"))};
    if (reader.error())
        return Result<ModelErrorResponse, QString>::failure(*reader.error());
    return Result<ModelErrorResponse, QString>::success(std::move(response));
}

} // namespace orvel
