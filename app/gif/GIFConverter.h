#pragma once

#include "app/gif/GIFGeneratorTask.h"
#include "app/gif/GIFGeneratorTasksQueue.h"

#include "Platform/core/Result.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <vector>

namespace orvel {

// The one place where GIF conversions start: each gets a task of its own on
// the task queue, and its caller's completion is called once, on the main
// thread, when the task ends. Main thread.
class GIFConverter final : public GIFGeneratorTaskDelegate, public std::enable_shared_from_this<GIFConverter> {
public:
    using Completion = std::function<void(const Result<QUrl, GIFGeneratorError>&)>;

    // presenter: told how many conversions run and how far they are.
    static std::shared_ptr<GIFConverter> create(std::shared_ptr<GIFGeneratorTasksQueueDelegate> presenter = {});

    // Converts the movie into a GIF at the URL, its shown size divided by
    // scale, at fps frames a second. Returns the conversion's task identifier.
    QString convert(const QUrl& movieURL, const QUrl& gifURL, int scale, int fps, Completion completion);
    // Stops the conversion; its completion then gets the cancelled error.
    void cancel(const QString& taskId);

    // The conversions whose completion has not been called yet.
    int pendingCompletionCount() const { return int(m_handlers.size()); }

    void gifGeneratorTask(GIFGeneratorTask& task, const GIFGeneratorOptions& options, const QUrl& outputURL) override;
    void gifGeneratorTask(GIFGeneratorTask& task, const GIFGeneratorError& error) override;
    void gifGeneratorTask(GIFGeneratorTask& task, double reachedTime, double duration) override;

private:
    struct CompletionHandler {
        QString taskId;
        Completion completion;
    };

    explicit GIFConverter(std::shared_ptr<GIFGeneratorTasksQueueDelegate> presenter);

    Completion takeCompletionHandler(const GIFGeneratorTask& task);

    std::vector<CompletionHandler> m_handlers;
    const std::shared_ptr<GIFGeneratorTasksQueue> m_queue;
    const std::shared_ptr<GIFGeneratorTasksQueueDelegate> m_presenter;
};

} // namespace orvel
