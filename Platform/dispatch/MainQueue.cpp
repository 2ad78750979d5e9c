#include "Platform/dispatch/MainQueue.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <QTimer>
#include <QtGlobal>

namespace orvel {

namespace {

// The main thread's event loop runs while the application object exists. Work
// that a background thread finishes after it is gone (at exit) has nowhere to
// run and is dropped.
QObject* mainContext()
{
    return QCoreApplication::instance();
}

} // namespace

void MainQueue::async(std::function<void()> work)
{
    if (QObject* context = mainContext())
        QMetaObject::invokeMethod(context, std::move(work), Qt::QueuedConnection);
}

void MainQueue::asyncAfter(std::chrono::milliseconds delay, std::function<void()> work)
{
    QObject* context = mainContext();
    if (!context)
        return;
    QMetaObject::invokeMethod(context, [context, delay, work = std::move(work)]() mutable {
        QTimer::singleShot(delay, context, std::move(work));
    }, Qt::QueuedConnection);
}

void MainQueue::runOnMain(std::function<void()> work)
{
    if (isMainThread())
        work();
    else
        async(std::move(work));
}

bool MainQueue::isMainThread()
{
    QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

void assertMainThread(const char* where)
{
    if (MainQueue::isMainThread())
        return;
#ifdef QT_DEBUG
    qFatal("%s must run on the main thread", where);
#else
    qWarning("%s must run on the main thread", where);
#endif
}

} // namespace orvel
