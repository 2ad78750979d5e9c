/*
 * Keeps the conversion status window on screen while there are tasks. Reports of the task count
 * and of progress are queued to the main queue, where the matching update methods do the work and
 * assert the main thread. The count alone decides whether a window exists; progress only changes
 * one that is already there.
 */
#include "app/gif/GIFConversionWindowPresenter.h"

#include "app/gif/GIFConversionStatusView.h"
#include "app/gif/GIFConversionStatusWindow.h"

#include "app/core/system/StatusItemPlaceService.h"

#include "Platform/container/ServiceContainer.h"
#include "Platform/dispatch/MainQueue.h"

#include <QGuiApplication>

namespace orvel {

namespace {

// Where the tray icon shows; empty when no status item is registered.
QRect statusItemGeometry()
{
    ServiceContainer& container = ServiceContainer::shared();
    const QString key = QStringLiteral("statusItemPlaceService");
    return container.isRegistered(key) ? container.resolve<StatusItemPlaceService>(key)->statusItemGeometry() : QRect();
}

} // namespace

// The presenter must be held by a shared pointer: without one, weak_from_this would be empty and
// every report would be dropped.
std::shared_ptr<GIFConversionWindowPresenter> GIFConversionWindowPresenter::create(BuildWindow buildWindow)
{
    // The default looks up the screen and the tray icon on each call, so a window built later gets
    // their current places.
    if (!buildWindow)
        buildWindow = [] {
            return GIFConversionStatusWindow::make(QGuiApplication::primaryScreen(), statusItemGeometry());
        };
    return std::shared_ptr<GIFConversionWindowPresenter>(new GIFConversionWindowPresenter(std::move(buildWindow)));
}

GIFConversionWindowPresenter::GIFConversionWindowPresenter(BuildWindow buildWindow)
    : m_buildWindow(std::move(buildWindow))
{
}

GIFConversionWindowPresenter::~GIFConversionWindowPresenter() = default;

void GIFConversionWindowPresenter::didChangeNumberOfTasks(int count)
{
    // Held weakly: a report still queued when the application ends must not
    // be the last owner of a window.
    MainQueue::async([weakSelf = weak_from_this(), count] {
        // Locking keeps the presenter alive for the length of the update; if it is already gone,
        // the report is dropped.
        if (const auto self = weakSelf.lock())
            self->updateNumberOfTasks(count);
    });
}

void GIFConversionWindowPresenter::didChangeProgress(double progress)
{
    MainQueue::async([weakSelf = weak_from_this(), progress] {
        if (const auto self = weakSelf.lock())
            self->updateProgress(progress);
    });
}

void GIFConversionWindowPresenter::updateNumberOfTasks(int count)
{
    assertMainThread("GIFConversionWindowPresenter::updateNumberOfTasks");
    if (count < 1) {
        // Takes the window off the screen; the next count of one or more asks for a new one.
        m_window.reset();
        return;
    }
    if (presentIfNeeded())
        m_window->statusView()->updateNumberOfFiles(count);
}

void GIFConversionWindowPresenter::updateProgress(double progress)
{
    assertMainThread("GIFConversionWindowPresenter::updateProgress");
    // Progress that comes before the first count or after the last task must not bring up a
    // window.
    if (m_window)
        m_window->statusView()->updateProgress(progress);
}

// A window already there is kept as it is. When the factory gives none, as the default does
// without a screen, the result is false and the next count tries again.
bool GIFConversionWindowPresenter::presentIfNeeded()
{
    if (!m_window) {
        m_window = m_buildWindow();
        if (m_window)
            m_window->show();
    }
    return m_window != nullptr;
}

} // namespace orvel
