#pragma once

#include "app/core/analytics/ActionProperty.h"
#include "app/core/analytics/ActionType.h"

#include "OrvelShared/foundation/extensions/StringExtensions.h"

namespace orvel::AnalyticsNames {

// The names as the analytics client receives them: the raw values in
// capitalised words.
inline QString eventName(ActionType event)
{
    return camelCaseToWords(rawValue(event));
}

inline QString propertyKey(ActionProperty property)
{
    return camelCaseToWords(rawValue(property));
}

// The values of the "Action Trigger" property.
inline QString shortcutTrigger()
{
    return camelCaseToWords(QStringLiteral("shortcut"));
}

inline QString contextMenuTrigger()
{
    return camelCaseToWords(QStringLiteral("contextMenu"));
}

} // namespace orvel::AnalyticsNames
