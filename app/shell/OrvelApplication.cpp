#include "app/shell/OrvelApplication.h"

#include <QMouseEvent>

namespace orvel {

OrvelApplication::OrvelApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    setQuitOnLastWindowClosed(false);
}

bool OrvelApplication::notify(QObject* receiver, QEvent* event)
{
    const bool handled = QApplication::notify(receiver, event);
    // A press reaches the window first and its widgets after; the window's
    // delivery is the one recorded.
    if (event->type() == QEvent::MouseButtonPress && receiver->isWindowType()) {
        const auto* press = static_cast<QMouseEvent*>(event);
        if (press->button() == Qt::LeftButton) {
            m_mouseDownEventsHelper->setLastMouseDownEvent({press->globalPosition(), press->position(),
                                                            static_cast<QWindow*>(receiver), press->modifiers(),
                                                            press->timestamp()});
        }
    }
    return handled;
}

} // namespace orvel
