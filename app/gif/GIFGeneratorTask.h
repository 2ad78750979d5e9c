#pragma once

#include "app/core/utilities/MulticastDelegate.h"
#include "app/gif/GIFGenerator.h"

#include "Platform/dispatch/OperationQueue.h"

#include <QString>

#include <memory>

namespace orvel {

class GIFGeneratorTask;

// Hears how a GIF task goes; every call comes on the main thread.
class GIFGeneratorTaskDelegate {
public:
    virtual ~GIFGeneratorTaskDelegate() = default;

    virtual void gifGeneratorTask(GIFGeneratorTask& task, const GIFGeneratorOptions& options, const QUrl& outputURL) = 0;
    virtual void gifGeneratorTask(GIFGeneratorTask& task, const GIFGeneratorError& error) = 0;
    virtual void gifGeneratorTask(GIFGeneratorTask& task, double reachedTime, double duration) = 0;
};

// One GIF conversion as an operation of a queue: it runs from its start until
// the conversion has ended, and tells each of its listeners how it goes. A
// cancelled task ends as failed with the cancelled error, whether it was
// waiting or running; it ends once however often it is told.
class GIFGeneratorTask final : public Operation,
                               public GIFGeneratorDelegate,
                               public std::enable_shared_from_this<GIFGeneratorTask> {
public:
    static std::shared_ptr<GIFGeneratorTask> create(QString taskId, const GIFGeneratorOptions& options);

    const QString& taskId() const { return m_taskId; }
    const GIFGeneratorOptions& options() const { return m_options; }
    // The listeners, held weakly; used on the main thread.
    MulticastDelegate<GIFGeneratorTaskDelegate>& multicastDelegate() { return m_multicastDelegate; }

    void gifGeneratorDidFinish(const QUrl& outputURL) override;
    void gifGeneratorDidFail(const GIFGeneratorError& error) override;
    void gifGeneratorDidProgress(double time, double duration) override;

protected:
    bool isAsynchronous() const override { return true; }
    void main() override;
    void cancelled() override;

private:
    GIFGeneratorTask(QString taskId, const GIFGeneratorOptions& options);

    // Whether the task may end now: only the first end counts.
    bool takeEnd();

    const QString m_taskId;
    const GIFGeneratorOptions m_options;
    const std::shared_ptr<GIFGenerator> m_gifGenerator;
    MulticastDelegate<GIFGeneratorTaskDelegate> m_multicastDelegate;
    bool m_ended = false;
};

} // namespace orvel
