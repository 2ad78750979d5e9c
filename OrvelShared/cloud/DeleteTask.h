#pragma once

#include "OrvelShared/cloud/NetworkTask.h"
#include "OrvelShared/cloud/RemoteNameTraffic.h"
#include "OrvelShared/cloud/ShareURLHelperService.h"
#include "OrvelShared/cloud/UnansweredDeleteWatch.h"
#include "OrvelShared/cloud/UploadModels.h"
#include "OrvelShared/foundation/captures/Screencast.h"

#include <QList>

#include <memory>
#include <mutex>

namespace orvel {

class DeleteTask;

// Hears how a delete goes, from any thread. Held weakly.
class DeleteTaskDelegate {
public:
    virtual ~DeleteTaskDelegate() = default;
    virtual void deleteTaskDidStart(DeleteTask& task) = 0;
    virtual void deleteTaskDidFinish(DeleteTask& task) = 0;
    virtual void deleteTaskDidFail(DeleteTask& task, const CloudError& error) = 0;
};

// The name of one file on the cloud service.
struct DeleteTaskComponents {
    QString remoteName;
};

// Asks the service to delete the file it keeps under the name; the
// completion runs on the API client's thread.
RequestHandle requestUploadDelete(APIService& apiService, const QString& remoteName,
                                  std::function<void(Result<DeleteUploadResponse, CloudError>)> completion);

// Removes uploaded files with "upload/delete". A delete runs to its end once
// it is on the queue: cancelling it through its capture does nothing.
class DeleteTask : public NetworkTask {
public:
    void setDelegate(std::weak_ptr<DeleteTaskDelegate> delegate);
    std::shared_ptr<DeleteTaskDelegate> delegate() const;
    // Where each delete waits for the uses of its name and holds back new
    // ones until it is answered, or settled when it went unanswered. The
    // user asked for it: it is sent whatever completed meanwhile. Set before
    // the task is queued.
    void setTraffic(std::shared_ptr<RemoteNameTraffic> traffic, std::shared_ptr<UnansweredDeleteWatch> unansweredDeletes);

protected:
    // Reports the start; subclasses call it first.
    void main() override;
    // The completion runs on the API client's thread.
    void deleteFile(const DeleteTaskComponents& components, std::function<void(Result<DeleteUploadResponse, CloudError>)> completion);

private:
    mutable std::mutex m_mutex;
    std::weak_ptr<DeleteTaskDelegate> m_delegate;
    std::shared_ptr<RemoteNameTraffic> m_traffic;
    std::shared_ptr<UnansweredDeleteWatch> m_unansweredDeletes;
};

class DeleteSingleFileTask : public DeleteTask {
public:
    explicit DeleteSingleFileTask(DeleteTaskComponents components) : m_components(std::move(components)) {}

protected:
    void main() override;

private:
    void handleDeleteResult(const Result<DeleteUploadResponse, CloudError>& result);

    const DeleteTaskComponents m_components;
};

class DeleteSingleCaptureTask final : public DeleteSingleFileTask, public ScreenCaptureTask {
public:
    // None when the capture has no share URL (no share host, or its file
    // cannot be read for its MD5): the file must still be there, unchanged.
    static std::shared_ptr<DeleteSingleCaptureTask> make(std::shared_ptr<const ScreenCapture> screenCapture,
                                                         const ShareURLHelperService& shareURLHelper);

    const ScreenCapture& screenCapture() const override { return *m_screenCapture; }
    void cancel() override {}

private:
    DeleteSingleCaptureTask(std::shared_ptr<const ScreenCapture> screenCapture, DeleteTaskComponents components)
        : DeleteSingleFileTask(std::move(components)), m_screenCapture(std::move(screenCapture))
    {
    }

    const std::shared_ptr<const ScreenCapture> m_screenCapture;
};

// Deletes the files one after another, each after the previous answer, on
// its worker thread; a failure does not stop the others.
class DeleteMultipleFilesTask : public DeleteTask {
public:
    explicit DeleteMultipleFilesTask(QList<DeleteTaskComponents> componentsArray) : m_componentsArray(std::move(componentsArray)) {}

protected:
    void main() override;

private:
    const QList<DeleteTaskComponents> m_componentsArray;
};

// The three files of a recording: video, thumbnail, viewer page.
class DeleteScreencastTask final : public DeleteMultipleFilesTask, public ScreenCaptureTask {
public:
    static std::shared_ptr<DeleteScreencastTask> make(const Screencast& screencast, const ShareURLHelperService& shareURLHelper);

    const ScreenCapture& screenCapture() const override { return m_screencast; }
    void cancel() override {}

private:
    DeleteScreencastTask(Screencast screencast, QList<DeleteTaskComponents> components)
        : DeleteMultipleFilesTask(std::move(components)), m_screencast(std::move(screencast))
    {
    }

    const Screencast m_screencast;
};

} // namespace orvel
