#pragma once

#include "app/library/ocr/OCRMovieTask.h"

#include "Platform/dispatch/OperationQueue.h"

#include <QString>
#include <QUrl>

#include <atomic>
#include <memory>

namespace orvel {

// Hears how the recognition operations of library files end.
class OCRRecognitionTextTaskDelegate {
public:
    virtual ~OCRRecognitionTextTaskDelegate() = default;

    // Once, when an operation that was not cancelled ends, on its thread.
    virtual void recognitionTaskDidFinish(const RecognitionOutcome& outcome, const QUrl& url,
                                          const QString& urlHashValue) = 0;
    // When an operation is cancelled, on the cancelling thread.
    virtual void recognitionTaskDidCancel(const QUrl& url) = 0;
    // When the operation object goes away, after its queue let go of it.
    virtual void recognitionTaskWillDeinit(const QString& taskId) = 0;
};

// The recognition of one library file as an operation of a queue: it reports
// exactly one outcome to its delegate, unless it is cancelled first.
class OCRRecognitionTask : public Operation, public std::enable_shared_from_this<OCRRecognitionTask> {
public:
    ~OCRRecognitionTask() override;

    // A new upper-case UUID that names the operation in the indexer's sets.
    const QString& taskId() const { return m_taskId; }
    const QUrl& url() const { return m_url; }
    // The file's content hash when the indexer chose it.
    const QString& urlHashValue() const { return m_urlHashValue; }

    void setDelegate(std::weak_ptr<OCRRecognitionTextTaskDelegate> delegate) { m_delegate = std::move(delegate); }

protected:
    // The kind names the operation in its diagnostic lines ("OCR Task").
    OCRRecognitionTask(QUrl url, QString urlHashValue, QString kind);

    // The recognition, unless the operation was cancelled before it started.
    // It hands its work to a background queue: the queue's destruction at
    // quit waits for the operation's thread.
    virtual void run() = 0;
    // Ends the operation and tells the delegate the outcome, unless the
    // operation was cancelled meanwhile.
    void finishWith(const RecognitionOutcome& outcome);
    // Ends a running operation at once, so that its queue moves on, and tells
    // the delegate.
    void cancelled() override;

private:
    void main() final;
    std::shared_ptr<OCRRecognitionTextTaskDelegate> delegate() const { return m_delegate.lock(); }
    void printMightHaveBeenCancelled(const QString& stage) const;

    const QString m_taskId;
    const QUrl m_url;
    const QString m_urlHashValue;
    const QString m_kind;
    std::weak_ptr<OCRRecognitionTextTaskDelegate> m_delegate;
    std::atomic<bool> m_started = false;
};

} // namespace orvel
