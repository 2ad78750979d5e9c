#include "app/controls/WindowCloseKeys.h"

#include <QKeySequence>
#include <QShortcut>
#include <QWidget>

namespace orvel {

void WindowCloseKeys::closeOnKeys(QWidget& window)
{
    const auto close = [&window] { window.close(); };
    new QShortcut(QKeySequence(Qt::Key_Escape), &window, close);
    new QShortcut(QKeySequence::Close, &window, close);
}

} // namespace orvel
