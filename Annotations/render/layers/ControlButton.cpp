/*
 * Stores a target with the name of one of its methods, and on a press has Qt look the method up by
 * that name and pass it the button's id.
 */
#include "Annotations/render/layers/ControlButton.h"

#include <QMetaObject>

namespace orvel {

void ControlButton::setAction(QObject* target, const QByteArray& action)
{
    m_target = target;
    m_action = action;
}

void ControlButton::press() const
{
    if (m_target)
        QMetaObject::invokeMethod(m_target, m_action.constData(), Q_ARG(QString, id()));
}

} // namespace orvel
