/*
 * Turns an error's case name into separate words for display.
 */
#include "OrvelShared/cloud/ShareServiceError.h"

#include "OrvelShared/foundation/extensions/StringExtensions.h"

namespace orvel {

QString localizedDescription(ShareServiceError error)
{
    return camelCaseToWords(rawValue(error));
}

} // namespace orvel
