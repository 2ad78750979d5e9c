/*
 * Gives each conversion a task with a fresh identifier and holds the caller's completion under
 * that identifier until the task reports an end. The converter registers itself with the task, so
 * success and failure both come back here and take the matching handler out. The presenter is the
 * queue's delegate, so counts and progress don't pass through this class. The handler list has no
 * lock and relies on use from the main thread.
 */
#include "app/gif/GIFConverter.h"

#include "OrvelShared/foundation/extensions/StandardOutput.h"
#include "Platform/dispatch/MainQueue.h"

#include <QUuid>

#include <algorithm>

namespace orvel {

std::shared_ptr<GIFConverter> GIFConverter::create(std::shared_ptr<GIFGeneratorTasksQueueDelegate> presenter)
{
    return std::shared_ptr<GIFConverter>(new GIFConverter(std::move(presenter)));
}

GIFConverter::GIFConverter(std::shared_ptr<GIFGeneratorTasksQueueDelegate> presenter)
    : m_queue(GIFGeneratorTasksQueue::create()), m_presenter(std::move(presenter))
{
    assertMainThread("GIFConverter::GIFConverter");
    m_queue->setDelegate(m_presenter);
}

QString GIFConverter::convert(const QUrl& movieURL, const QUrl& gifURL, int scale, int fps, Completion completion)
{
    assertMainThread("GIFConverter::convert");
    const GIFGeneratorOptions options{movieURL, gifURL, scale, fps};
    const QString taskId = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    const std::shared_ptr<GIFGeneratorTask> task = GIFGeneratorTask::create(taskId, options);
    m_handlers.push_back(CompletionHandler{taskId, std::move(completion)});
    // Handler and delegate are both in place before the queue gets the task, so even an end
    // reported at once finds its completion. shared_from_this() needs the shared owner that
    // create() gives.
    task->multicastDelegate().add(shared_from_this());
    m_queue->add(task);
    return taskId;
}

void GIFConverter::cancel(const QString& taskId)
{
    m_queue->cancel(taskId);
}

void GIFConverter::gifGeneratorTask(GIFGeneratorTask& task, const GIFGeneratorOptions&, const QUrl& outputURL)
{
    if (const Completion completion = takeCompletionHandler(task))
        completion(Result<QUrl, GIFGeneratorError>::success(outputURL));
}

void GIFConverter::gifGeneratorTask(GIFGeneratorTask& task, const GIFGeneratorError& error)
{
    if (const Completion completion = takeCompletionHandler(task))
        completion(Result<QUrl, GIFGeneratorError>::failure(error));
}

void GIFConverter::gifGeneratorTask(GIFGeneratorTask&, double, double)
{
    // Progress is the status window's, through the queue.
}

GIFConverter::Completion GIFConverter::takeCompletionHandler(const GIFGeneratorTask& task)
{
    const auto found = std::find_if(m_handlers.begin(), m_handlers.end(),
                                    [&](const CompletionHandler& handler) { return handler.taskId == task.taskId(); });
    if (found == m_handlers.end()) {
        printLine(QStringLiteral("Completion handler not found"));
        return {};
    }
    // The entry leaves the list before the completion runs, so a completion that starts another
    // conversion can change the list freely. A second end report for the same task finds nothing
    // and gets an empty function, which the callers test for.
    Completion completion = std::move(found->completion);
    m_handlers.erase(found);
    return completion;
}

} // namespace orvel
