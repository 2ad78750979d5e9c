#pragma once

#include "app/library/TextRecognizerService.h"
#include "app/library/ocr/OCRMovieTask.h"

#include <atomic>
#include <memory>

namespace orvel {

// Reads the text of a GIF: its frames are taken to run at 15 per second, and
// one frame per second is read, about 120 at most. The frames are decoded one
// at a time, in order, since each is drawn over the one before.
class OCRGIFRecognizerTask final : public OCRMovieTask,
                                   public std::enable_shared_from_this<OCRGIFRecognizerTask> {
public:
    explicit OCRGIFRecognizerTask(std::shared_ptr<TextRecognizerService> textRecognitionService);

    void recognizeText(const QUrl& fileURL, Completion completion) override;
    // Only a recognition that has started can be stopped; the frame being
    // read stops at once.
    void cancel() override;

    OCRVideoRecognizerTaskState state() const { return m_state; }

private:
    void recognize(const QUrl& fileURL, const Completion& completion);

    const std::shared_ptr<TextRecognizerService> m_textRecognitionService;
    std::atomic<OCRVideoRecognizerTaskState> m_state = OCRVideoRecognizerTaskState::notStarted;
    // The frames' recognitions, cancelled with the task.
    TextRecognitionRequest m_request;
};

} // namespace orvel
