/*
 * Supplies the model name that tells GIF captures from others.
 */
#include "OrvelShared/foundation/captures/GIF.h"

namespace orvel {

QString GIF::modelName() const
{
    return QStringLiteral("GIF");
}

} // namespace orvel
