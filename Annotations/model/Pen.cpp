/*
 * Builds a sample stroke; its positional initialisers must follow Pen's field order.
 */
#include "Annotations/model/Pen.h"

#include "Annotations/model/ModelIdentifier.h"

namespace orvel {

Pen Pen::Mocks::mock()
{
    return {newModelId(), ModelColors::fuschia, 0, {{350, 150}, {355, 240}, {345, 290}}, defaultLineWidth};
}

} // namespace orvel
