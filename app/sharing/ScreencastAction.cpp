/*
 * Looks a title up under a key built from the action's stored text, such as
 * "screencast_action_uploadToCloud".
 */
#include "app/sharing/ScreencastAction.h"

#include "OrvelShared/foundation/strings/Strings.h"

namespace orvel {

QString title(ScreencastAction action)
{
    return Strings::text(QStringLiteral("screencast_action_") + rawValue(action));
}

} // namespace orvel
