#include "app/editor/crop/CropSceneKeyboardHandler.h"

#include <QKeyEvent>

namespace orvel {

bool CropSceneKeyboardHandler::handle(const QKeyEvent& event)
{
    if (event.type() != QEvent::KeyPress)
        return false;
    // Keypad keys carry the keypad flag, which is no key held by the user.
    const Qt::KeyboardModifiers held = event.modifiers() & ~Qt::KeypadModifier;
    if (held != Qt::NoModifier)
        return false;
    CropSceneKeyboardHandlerDelegate* delegate = m_delegate.get();
    switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (delegate)
            delegate->keyboardHandlerDidPressCrop();
        return true;
    case Qt::Key_Escape:
        if (delegate)
            delegate->keyboardHandlerDidPressCancel();
        return true;
    default:
        return false;
    }
}

} // namespace orvel
