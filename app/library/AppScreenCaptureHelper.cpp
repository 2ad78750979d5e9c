#include "app/library/AppScreenCaptureHelper.h"

#include <QGuiApplication>

namespace orvel {

QScreen* AppScreenCaptureHelper::screen(const QPoint& containing) const
{
    return QGuiApplication::screenAt(containing);
}

} // namespace orvel
