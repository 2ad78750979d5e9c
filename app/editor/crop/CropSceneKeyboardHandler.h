#pragma once

#include "app/core/utilities/WeakDelegate.h"

class QKeyEvent;

namespace orvel {

class CropSceneKeyboardHandlerDelegate {
public:
    virtual ~CropSceneKeyboardHandlerDelegate() = default;
    virtual void keyboardHandlerDidPressCrop() = 0;
    virtual void keyboardHandlerDidPressCancel() = 0;
};

// The keys of the crop mode: Return or keypad Enter crops, Escape cancels,
// and only while no modifier key is held.
class CropSceneKeyboardHandler {
public:
    template<class Delegate>
    void setDelegate(Delegate* delegate) { m_delegate.set(delegate); }

    // Whether the key was one of the crop mode's.
    bool handle(const QKeyEvent& event);

private:
    WeakDelegate<CropSceneKeyboardHandlerDelegate> m_delegate;
};

} // namespace orvel
