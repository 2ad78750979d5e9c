/*
 * Carries one file's recognition from its queue to the delegate: main() starts run(), whose work
 * later ends in finishWith(), while a cancel leaves through cancelled(). The delegate is held
 * weakly, so a report is skipped once it is gone.
 */
#include "app/library/ocr/OCRRecognitionTask.h"

#include "OrvelShared/foundation/extensions/StandardOutput.h"

#include <QUuid>

namespace orvel {

OCRRecognitionTask::OCRRecognitionTask(QUrl url, QString urlHashValue, QString kind)
    : m_taskId(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper())
    , m_url(std::move(url))
    , m_urlHashValue(std::move(urlHashValue))
    , m_kind(std::move(kind))
{
    // A queue finishes an operation cancelled while waiting without running it.
    setCompletion([this] {
        if (isCancelled() && !m_started)
            printMightHaveBeenCancelled({});
    });
}

OCRRecognitionTask::~OCRRecognitionTask()
{
    if (const auto owner = delegate())
        owner->recognitionTaskWillDeinit(m_taskId);
}

void OCRRecognitionTask::finishWith(const RecognitionOutcome& outcome)
{
    // An outcome that arrives after a cancel is dropped.
    if (isFinished() || isCancelled()) {
        printMightHaveBeenCancelled(QStringLiteral(" (OCR callback)"));
        return;
    }
    finish();
    if (const auto owner = delegate())
        owner->recognitionTaskDidFinish(outcome, m_url, m_urlHashValue);
}

void OCRRecognitionTask::main()
{
    // Set before the check, so that the completion from the constructor doesn't print the same
    // line again for an operation cancelled here.
    m_started = true;
    if (isCancelled()) {
        printMightHaveBeenCancelled({});
        return;
    }
    run();
}

void OCRRecognitionTask::cancelled()
{
    // One still waiting is left for its queue to finish.
    if (isExecuting())
        finish();
    if (const auto owner = delegate())
        owner->recognitionTaskDidCancel(m_url);
}

void OCRRecognitionTask::printMightHaveBeenCancelled(const QString& stage) const
{
    printDebugLine(m_kind + stage + QStringLiteral(" for ") + m_url.fileName() + QStringLiteral(" might have already been cancelled"));
}

} // namespace orvel
