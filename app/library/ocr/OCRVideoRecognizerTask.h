#pragma once

#include "app/library/TextRecognizerService.h"
#include "app/library/ocr/OCRMovieTask.h"

#include "OrvelShared/foundation/extensions/MediaTime.h"

#include <atomic>
#include <memory>

namespace orvel {

class MovieAsset;

// Reads the text of a movie: one frame per second, or about 120 frames spread
// over a movie longer than two minutes, each taken at its exact time.
class OCRVideoRecognizerTask final : public OCRMovieTask,
                                     public std::enable_shared_from_this<OCRVideoRecognizerTask> {
public:
    // Normal priority gives the frame loop an ordinary share of the processor
    // instead of the least one.
    OCRVideoRecognizerTask(std::shared_ptr<TextRecognizerService> textRecognitionService, bool normalPriority);

    void recognizeText(const QUrl& fileURL, Completion completion) override;
    // Stops the recognition while the movie loads, or the frame being read.
    void cancel() override;

    OCRVideoRecognizerTaskState state() const { return m_state; }

private:
    void loaded(const std::shared_ptr<MovieAsset>& asset, bool succeeded, const Completion& completion);
    void recognizeFrames(const QString& filePath, const QList<MediaTime>& times, const Completion& completion);

    const std::shared_ptr<TextRecognizerService> m_textRecognitionService;
    const bool m_normalPriority;
    std::atomic<OCRVideoRecognizerTaskState> m_state = OCRVideoRecognizerTaskState::notStarted;
    // The frames' recognitions, cancelled with the task.
    TextRecognitionRequest m_request;
};

} // namespace orvel
