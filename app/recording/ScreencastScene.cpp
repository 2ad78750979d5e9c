#include "app/recording/ScreencastScene.h"

#include "Platform/dispatch/MainQueue.h"

#include <QCoreApplication>

namespace orvel {

void ScreencastScene::startRecording(const QRectF&)
{
    auto handlers = m_handlers;
    MainQueue::async([handlers] {
        const ErrorValue error(QCoreApplication::translate("ScreencastScene", "Screen recording is not available yet."));
        for (const WeakHandler& entry : handlers) {
            if (entry.object)
                entry.handler->screencastDidFailToStart(error);
        }
    });
}

void ScreencastScene::stopRecording() {}

void ScreencastScene::pause()
{
    ++m_pauseCount;
}

void ScreencastScene::resume()
{
    ++m_resumeCount;
}

} // namespace orvel
