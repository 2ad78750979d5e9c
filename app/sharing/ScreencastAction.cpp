#include "app/sharing/ScreencastAction.h"

#include "app/core/utilities/Strings.h"

namespace orvel {

QString title(ScreencastAction action)
{
    return Strings::text(QStringLiteral("screencast_action_") + rawValue(action));
}

} // namespace orvel
