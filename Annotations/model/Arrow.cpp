/*
 * Builds a sample arrow, its values listed in Arrow's field order.
 */
#include "Annotations/model/Arrow.h"

#include "Annotations/model/ModelIdentifier.h"

namespace orvel {

Arrow Arrow::Mocks::mock()
{
    return {newModelId(), ModelColors::green, 0, defaultLineWidth, {10, 10}, {80, 80}};
}

} // namespace orvel
