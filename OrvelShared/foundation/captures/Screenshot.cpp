/*
 * Supplies the one-word name that typeName() passes through unsplit.
 */
#include "OrvelShared/foundation/captures/Screenshot.h"

namespace orvel {

QString Screenshot::modelName() const
{
    return QStringLiteral("Screenshot");
}

} // namespace orvel
