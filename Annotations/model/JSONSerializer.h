#pragma once

#include "Annotations/model/AnnotationModel.h"
#include "Annotations/model/SortedDataDeserializationResult.h"

#include "Platform/core/Result.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <functional>
#include <vector>

namespace orvel {

// Why an annotation document could not be written or read, with the
// underlying reason.
struct SerializerError {
    enum class Kind {
        fileRead, // the file is missing or unreadable
        decoding, // the bytes are not a well-formed annotation document
        encoding, // the models hold a number JSON cannot hold (NaN, infinity)
    };

    Kind kind;
    QString reason;

    bool operator==(const SerializerError&) const = default;
};

// Writes annotation models as an annotation document and reads them back.
// Every call stands alone and may run on any thread.
class JSONSerializer {
public:
    using DeserializationResult = Result<SortedDataDeserializationResult, SerializerError>;

    // The document as compact UTF-8 JSON; nothing when a number is not finite.
    static Result<QByteArray, SerializerError> serializeToSortedData(const std::vector<AnnotationModel>& models);

    static DeserializationResult deserializeFromSortedData(const QByteArray& data);

    // Reads the whole local file at the URL, then its document.
    static DeserializationResult deserializeFromFile(const QUrl& url);

    // Returns at once; the file is read and its document decoded on a
    // background thread, and the completion is called once on the main thread
    // with the models or the error.
    static void deserializeFromFile(const QUrl& url, std::function<void(DeserializationResult)> completion);
};

} // namespace orvel
