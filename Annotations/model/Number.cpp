/*
 * Builds a sample badge; its positional initialisers must follow Number's field order.
 */
#include "Annotations/model/Number.h"

#include "Annotations/model/ModelIdentifier.h"

namespace orvel {

Number Number::Mocks::mock()
{
    return {newModelId(), ModelColor::colorFromRelative(255, 0, 0, 1), 10, {120, 120}, {200, 200}, 1};
}

} // namespace orvel
