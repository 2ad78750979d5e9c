/*
 * Carries annotation models to JSON bytes and back, and loads them from a local file. The data
 * passes through the sorted document: the converter builds or unpacks it, and the JSON coding
 * writes or reads it. A failure at any step ends the call and is returned with a kind that tells
 * which step it was. The form with a completion runs the blocking one on a pool thread.
 */
#include "Annotations/model/JSONSerializer.h"

#include "Annotations/model/JSONModelsConverter.h"
#include "Annotations/model/JSONSortedModel.h"

#include "Platform/core/StoreFile.h"
#include "Platform/dispatch/MainQueue.h"

#include <QThreadPool>

#include <memory>

namespace orvel {

namespace {

// Far more than any document of annotations: a larger file is something else.
constexpr qint64 kLargestDocument = 256 * 1024 * 1024;

} // namespace

Result<QByteArray, SerializerError> JSONSerializer::serializeToSortedData(const std::vector<AnnotationModel>& models)
{
    Result<QByteArray, CodingError> text = encodeJson(JSONModelsConverter::sortedModel(models));
    // Only the encoding can fail, as the conversion before it has no error to return.
    if (text.isFailure())
        return Result<QByteArray, SerializerError>::failure({SerializerError::Kind::encoding, text.error().reason});
    return Result<QByteArray, SerializerError>::success(std::move(text).value());
}

JSONSerializer::DeserializationResult JSONSerializer::deserializeFromSortedData(const QByteArray& data)
{
    const Result<JSONSortedModel, CodingError> document = decodeJson<JSONSortedModel>(data);
    if (document.isFailure())
        return DeserializationResult::failure({SerializerError::Kind::decoding, document.error().reason});
    return DeserializationResult::success(JSONModelsConverter::deserializationResult(document.value()));
}

JSONSerializer::DeserializationResult JSONSerializer::deserializeFromFile(const QUrl& url)
{
    if (!url.isLocalFile()) {
        return DeserializationResult::failure(
            {SerializerError::Kind::fileRead, QStringLiteral("%1 is not a local file").arg(url.toString())});
    }
    const StoreFileReading file = readStoreFile(url.toLocalFile(), kLargestDocument);
    // A missing file is reported apart from a failed reading, so existence is checked before the
    // failure and the content.
    if (!file.exists)
        return DeserializationResult::failure({SerializerError::Kind::fileRead, QStringLiteral("There is no file %1").arg(url.toLocalFile())});
    if (file.failure)
        return DeserializationResult::failure({SerializerError::Kind::fileRead, *file.failure});
    return deserializeFromSortedData(file.content);
}

void JSONSerializer::deserializeFromFile(const QUrl& url, std::function<void(DeserializationResult)> completion)
{
    // The task owns its copies of the URL and the completion, because the caller has returned by
    // the time it runs. It is mutable so that the completion can be moved on.
    QThreadPool::globalInstance()->start([url, completion = std::move(completion)]() mutable {
        auto outcome = std::make_shared<DeserializationResult>(deserializeFromFile(url));
        // The result is shared, so copying this closure copies a pointer and not the models. It is
        // moved out on the call, so the closure can run only once, and the completion must not be
        // empty.
        MainQueue::async([completion = std::move(completion), outcome] { completion(std::move(*outcome)); });
    });
}

} // namespace orvel
