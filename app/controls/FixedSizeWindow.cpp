#include "app/controls/FixedSizeWindow.h"

#include "Platform/PlatformLoader.h"
#include "Platform/windows/WindowManagerHints.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

#include <memory>

namespace orvel {

namespace {

// Asks again before every showing: Qt writes its own hints whenever the
// window's flags change, and window managers read them when they take the
// window in.
class CloseButtonOnlyHints final : public QObject {
public:
    explicit CloseButtonOnlyHints(QWidget& window)
        : QObject(&window)
        , m_hints(PlatformLoader::forApplication().createWindowManagerHints())
    {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Sent once the native window exists and before it is mapped.
        if (event->type() == QEvent::Show) {
            if (QWindow* handle = static_cast<QWidget*>(watched)->windowHandle())
                m_hints->askForCloseButtonOnly(*handle);
        }
        return false;
    }

private:
    const std::unique_ptr<WindowManagerHints> m_hints;
};

} // namespace

void FixedSizeWindow::askForCloseButtonOnly(QWidget& window)
{
    constexpr Qt::WindowFlags otherButtons
        = Qt::WindowMinMaxButtonsHint | Qt::WindowSystemMenuHint | Qt::WindowContextHelpButtonHint;
    window.setWindowFlags((window.windowFlags() & ~otherButtons) | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint);
    new CloseButtonOnlyHints(window);
}

} // namespace orvel
