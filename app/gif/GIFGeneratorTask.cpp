#include "app/gif/GIFGeneratorTask.h"

#include "Platform/dispatch/MainQueue.h"

namespace orvel {

std::shared_ptr<GIFGeneratorTask> GIFGeneratorTask::create(QString taskId, const GIFGeneratorOptions& options)
{
    std::shared_ptr<GIFGeneratorTask> task(new GIFGeneratorTask(std::move(taskId), options));
    // Set before any thread can start or cancel the task.
    task->m_gifGenerator->setDelegate(task);
    return task;
}

GIFGeneratorTask::GIFGeneratorTask(QString taskId, const GIFGeneratorOptions& options)
    : m_taskId(std::move(taskId)), m_options(options), m_gifGenerator(GIFGenerator::create(options))
{
}

void GIFGeneratorTask::main()
{
    m_gifGenerator->convert();
}

void GIFGeneratorTask::cancelled()
{
    m_gifGenerator->cancel();
    // The queue lets go of a cancelled task at once, started or not, and the
    // generator may never have run: the task tells its end itself, and is
    // kept until it has.
    MainQueue::async([task = shared_from_this()] { task->gifGeneratorDidFail(GIFGeneratorError::cancelled()); });
}

void GIFGeneratorTask::gifGeneratorDidFinish(const QUrl& outputURL)
{
    if (!takeEnd())
        return;
    m_multicastDelegate.invoke(
        [&](GIFGeneratorTaskDelegate& listener) { listener.gifGeneratorTask(*this, m_options, outputURL); });
}

void GIFGeneratorTask::gifGeneratorDidFail(const GIFGeneratorError& error)
{
    if (!takeEnd())
        return;
    m_multicastDelegate.invoke([&](GIFGeneratorTaskDelegate& listener) { listener.gifGeneratorTask(*this, error); });
}

void GIFGeneratorTask::gifGeneratorDidProgress(double time, double duration)
{
    if (m_ended)
        return;
    m_multicastDelegate.invoke(
        [&](GIFGeneratorTaskDelegate& listener) { listener.gifGeneratorTask(*this, time, duration); });
}

bool GIFGeneratorTask::takeEnd()
{
    assertMainThread("GIFGeneratorTask::takeEnd");
    if (m_ended)
        return false;
    m_ended = true;
    finish();
    return true;
}

} // namespace orvel
