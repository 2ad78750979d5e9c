#pragma once

#include "OrvelShared/foundation/logging/LogService.h"
#include "Platform/core/Result.h"

#include <QString>
#include <QUrl>

#include <functional>

namespace orvel {

// The text of a file, or why there is none.
using RecognitionOutcome = Result<QString, ErrorValue>;

// Where a movie or GIF recognition stands.
enum class OCRVideoRecognizerTaskState { failed, notStarted, executing, completed, cancelled };

enum class OCRGIFRecognizerError { cantOpenGifFile };
enum class OCRVideoRecognizerError { cantLoadTracks };

QString localizedDescription(OCRGIFRecognizerError error);
QString localizedDescription(OCRVideoRecognizerError error);

// Recognises the text of the sampled frames of one movie or GIF. Each object
// serves one file, once.
class OCRMovieTask {
public:
    using Completion = std::function<void(const RecognitionOutcome&)>;

    virtual ~OCRMovieTask() = default;

    // Starts the recognition and returns; the completion runs once, on a
    // background thread, with the frames' texts, each after a line feed.
    // Nothing runs when the recogniser is gone by then.
    virtual void recognizeText(const QUrl& fileURL, Completion completion) = 0;
    // Stops a running recognition before its next frame; the texts read so
    // far are the outcome.
    virtual void cancel() = 0;
};

} // namespace orvel
