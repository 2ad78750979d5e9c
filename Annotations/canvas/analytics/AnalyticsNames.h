#pragma once

#include "Annotations/model/AnnotationModel.h"

#include <QString>

namespace orvel {

// The localisation key that names the model's kind in analytics, e.g.
// "analytics_name_arrow"; rectangles are told apart by their type.
QString analyticsNameKey(const AnnotationModel& model);

// The text of a key of the annotation framework's own string table; the key
// itself when the table lacks it.
QString annotationsLocalizedString(const QString& key);

} // namespace orvel
