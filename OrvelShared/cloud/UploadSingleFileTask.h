#pragma once

#include "OrvelShared/cloud/UploadTask.h"

namespace orvel {

// The upload of exactly one file, ending in one report to the delegate.
class UploadSingleFileTask : public UploadTask {
public:
    explicit UploadSingleFileTask(UploadTaskComponents components) : m_components(std::move(components)) {}

    const UploadTaskComponents& components() const { return m_components; }

protected:
    void main() override;

private:
    // On the thread that sends the file, and where its last step ended.
    void handleProgress(double progress);
    void handleUploadFileCompletion(const UploadTaskResult& result, qint64 durationMilliseconds);

    const UploadTaskComponents m_components;
};

// The upload of a capture's file, findable by its capture.
class UploadSingleCaptureTask final : public UploadSingleFileTask, public ScreenCaptureTask {
public:
    UploadSingleCaptureTask(std::shared_ptr<const ScreenCapture> screenCapture, UploadTaskComponents components)
        : UploadSingleFileTask(std::move(components)), m_screenCapture(std::move(screenCapture))
    {
    }

    qint64 fileSize() const override { return components().fileSize; }
    const ScreenCapture& screenCapture() const override { return *m_screenCapture; }
    void cancel() override { Operation::cancel(); }

private:
    const std::shared_ptr<const ScreenCapture> m_screenCapture;
};

} // namespace orvel
