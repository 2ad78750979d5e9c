/*
 * Gives the model name that typeName() splits into "Other Item".
 */
#include "OrvelShared/foundation/captures/OtherItem.h"

namespace orvel {

QString OtherItem::modelName() const
{
    return QStringLiteral("OtherItem");
}

} // namespace orvel
