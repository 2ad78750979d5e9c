/*
 * Checks the length first, so an oversized key is rejected without scanning it.
 */
#include "OrvelShared/foundation/account/AccountKey.h"

#include <algorithm>

namespace orvel {

bool AccountKey::isAcceptable(const QString& key)
{
    if (key.isEmpty() || key.size() > maximumLength)
        return false;
    // Accepts 0x21 to 0x7E: space (0x20) and DEL (0x7F) both fail.
    return std::all_of(key.begin(), key.end(), [](QChar character) { return character.unicode() > 0x20 && character.unicode() < 0x7F; });
}

} // namespace orvel
