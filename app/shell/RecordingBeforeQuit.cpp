/*
 * Holds back the application's quit while a recording runs. The event filter swallows the quit
 * event and stops the screencast; a new quit is sent once the recording has finished or the bound
 * has run out, whichever is first.
 */
#include "app/shell/RecordingBeforeQuit.h"
#include "app/shell/EndDeadline.h"

#include "app/capture/ScreenCaptureScene.h"
#include "app/capture/ScreenCaptureSceneFinishedRecording.h"
#include "app/recording/ScreencastScene.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace orvel {

RecordingBeforeQuit::RecordingBeforeQuit(SceneLookup scene, std::chrono::milliseconds bound, QObject* parent)
    : QObject(parent), m_scene(std::move(scene)), m_bound(bound)
{
    QCoreApplication::instance()->installEventFilter(this);
}

bool RecordingBeforeQuit::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Quit || watched != QCoreApplication::instance() || m_quitting)
        return false;
    // Held back with the first, which lets them all through.
    if (m_ending)
        return true;
    ScreenCaptureScene* scene = m_scene();
    if (!scene || scene->screencastScene().recordingState() != ScreenRecorderState::recording)
        return false;
    m_ending = true;
    // Set before the stop below, so that a recording that finishes at once is still noticed.
    scene->finishedRecording().finishBeforeProgramEnds([this] { quitNow(); });
    // Counted from the request's arrival, as the program's deadline is.
    const auto now = std::chrono::steady_clock::now();
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(now - EndDeadline::requestedAt().value_or(now));
    // With a bound of 10 s and a request 3 s old, 7 s remain; an overdue one fires on the next
    // turn of the event loop.
    QTimer::singleShot(std::max(m_bound - waited, std::chrono::milliseconds(0)), this, [this] { quitNow(); });
    scene->stopScreencast();
    // Held back: quitting now would close the recording's windows under it.
    return true;
}

void RecordingBeforeQuit::quitNow()
{
    // The finish and the timer can both arrive here; the flag also lets the quit below through the
    // filter.
    if (std::exchange(m_quitting, true))
        return;
    if (ScreenCaptureScene* scene = m_scene())
        scene->finishedRecording().finishBeforeProgramEnds({});
    QCoreApplication::quit();
}

} // namespace orvel
