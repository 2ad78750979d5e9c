#include "Annotations/model/JSONSerializer.h"

#include "Annotations/model/JSONModelsConverter.h"
#include "Annotations/model/JSONSortedModel.h"

#include "Platform/dispatch/MainQueue.h"

#include <QFile>
#include <QThreadPool>

#include <memory>

namespace orvel {

Result<QByteArray, SerializerError> JSONSerializer::serializeToSortedData(const std::vector<AnnotationModel>& models)
{
    Result<QByteArray, CodingError> text = encodeJson(JSONModelsConverter::sortedModel(models));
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
    QFile file(url.toLocalFile());
    if (!file.open(QIODevice::ReadOnly))
        return DeserializationResult::failure({SerializerError::Kind::fileRead, file.errorString()});
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return DeserializationResult::failure({SerializerError::Kind::fileRead, file.errorString()});
    return deserializeFromSortedData(data);
}

void JSONSerializer::deserializeFromFile(const QUrl& url, std::function<void(DeserializationResult)> completion)
{
    QThreadPool::globalInstance()->start([url, completion = std::move(completion)]() mutable {
        auto outcome = std::make_shared<DeserializationResult>(deserializeFromFile(url));
        MainQueue::async([completion = std::move(completion), outcome] { completion(std::move(*outcome)); });
    });
}

} // namespace orvel
