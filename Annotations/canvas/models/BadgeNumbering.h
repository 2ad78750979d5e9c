#pragma once

#include "Annotations/model/AnnotationModel.h"

#include <vector>

namespace orvel {

// The number badges among the models, renumbered 1, 2, ..., n in the order of
// their values (ties in list order). Empty when there are no badges or their
// values already are 1 to n; otherwise every badge, renumbered.
std::vector<AnnotationModel> renumberedNumbers(const std::vector<AnnotationModel>& models);

} // namespace orvel
