#include "app/controls/WindowCloseKeys.h"

#include <QEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QShortcut>
#include <QWidget>

namespace orvel {

namespace {

// Closes the window on an Escape that reaches it: one that none of its
// widgets took. An open drop-down list takes its Escape and closes alone; as
// a shortcut, Escape would close the window too, once the list, closing on
// the key's shortcut override without taking it, was gone.
class EscapeCloses final : public QObject {
public:
    explicit EscapeCloses(QWidget& window) : QObject(&window), m_window(window) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &m_window && event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
                m_window.close();
                return true;
            }
        }
        return false;
    }

private:
    QWidget& m_window;
};

} // namespace

void WindowCloseKeys::closeOnKeys(QWidget& window)
{
    window.installEventFilter(new EscapeCloses(window));
    new QShortcut(QKeySequence::Close, &window, [&window] { window.close(); });
}

} // namespace orvel
