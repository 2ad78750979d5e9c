/*
 * Reads the version from the application object, falling back to a fixed text when empty.
 */
#include "app/core/system/AppVersionHelper.h"

#include <QCoreApplication>

namespace orvel {

QString AppVersionHelper::version() const
{
    const QString version = QCoreApplication::applicationVersion();
    return version.isEmpty() ? QString::fromLatin1(unknownVersion) : version;
}

} // namespace orvel
