#pragma once

#include "app/library/ocr/OCRMovieTask.h"
#include "app/library/ocr/OCRRecognitionTask.h"

namespace orvel {

// Runs a movie or GIF recogniser as an operation: it stays running until the
// recogniser's outcome arrives.
class OCRRecognitionMovieTask final : public OCRRecognitionTask {
public:
    OCRRecognitionMovieTask(QUrl url, QString urlHashValue, std::shared_ptr<OCRMovieTask> internalTask);

protected:
    bool isAsynchronous() const override { return true; }
    void run() override;
    // Also stops the recogniser.
    void cancelled() override;

private:
    const std::shared_ptr<OCRMovieTask> m_internalTask;
};

} // namespace orvel
