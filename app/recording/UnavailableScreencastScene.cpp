/*
 * Turns each start into a failure that reaches the handlers later, from the main queue, while
 * pause() and resume() only count their calls.
 */
#include "app/recording/UnavailableScreencastScene.h"

#include "Platform/dispatch/MainQueue.h"

#include <QCoreApplication>

namespace orvel {

void UnavailableScreencastScene::startRecording(const QRectF&)
{
    // A copy, so that the queued block needs neither this scene nor its list when it runs.
    auto handlers = m_handlers;
    MainQueue::async([handlers] {
        const ErrorValue error(QCoreApplication::translate("UnavailableScreencastScene", "Screen recording is not available yet."));
        for (const WeakHandler& entry : handlers) {
            if (entry.object)
                entry.handler->screencastDidFailToStart(error);
        }
    });
}

void UnavailableScreencastScene::stopRecording() {}

void UnavailableScreencastScene::pause()
{
    ++m_pauseCount;
}

void UnavailableScreencastScene::resume()
{
    ++m_resumeCount;
}

} // namespace orvel
