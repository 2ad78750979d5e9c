#include "app/recording/ScreenBeforeRecording.h"

#include "Platform/PlatformLoader.h"

#include <QApplication>
#include <QGuiApplication>
#include <QWidget>

namespace orvel {

ScreenBeforeRecording::ScreenBeforeRecording()
    : m_settling(PlatformLoader::forApplication().createScreenSettling())
{
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (window->isVisible() && window->handle())
            m_shown.push_back({window, window->winId()});
    }
}

ScreenBeforeRecording::~ScreenBeforeRecording() = default;

void ScreenBeforeRecording::whenSettled(std::function<void()> settled)
{
    // What the scene changed in the windows that stay is painted on the next
    // turns of the event loop; the recording must not start before.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible())
            widget->repaint();
    }
    std::vector<WId> left;
    for (const ShownWindow& shown : m_shown) {
        if (!shown.window || !shown.window->isVisible())
            left.push_back(shown.id);
    }
    m_settling->whenWindowsLeft(left, std::move(settled));
}

} // namespace orvel
