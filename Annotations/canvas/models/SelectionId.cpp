/*
 * Cuts a selection id at its first underscore: "a_b_c" gives "a".
 */
#include "Annotations/canvas/models/SelectionId.h"

namespace orvel {

QString modelId(const QString& selectionId)
{
    return selectionId.section(QLatin1Char('_'), 0, 0);
}

} // namespace orvel
