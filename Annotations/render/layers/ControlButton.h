#pragma once

#include "Annotations/render/layers/CanvasLayer.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>

namespace orvel {

// A button among the selection drawables. Pressing it calls the action, a
// slot or invokable method taking the button's id, on the target.
class ControlButton : public CanvasLayer {
public:
    QObject* target() const { return m_target; }
    QByteArray action() const { return m_action; }
    void setAction(QObject* target, const QByteArray& action);

    // Does nothing once the target is gone.
    void press() const;

private:
    QPointer<QObject> m_target;
    QByteArray m_action;
};

} // namespace orvel
