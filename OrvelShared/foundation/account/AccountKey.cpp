#include "OrvelShared/foundation/account/AccountKey.h"

#include <algorithm>

namespace orvel {

bool AccountKey::isAcceptable(const QString& key)
{
    if (key.isEmpty() || key.size() > maximumLength)
        return false;
    return std::none_of(key.begin(), key.end(), [](QChar character) {
        const QChar::Category category = character.category();
        return category == QChar::Other_Control || category == QChar::Separator_Line || category == QChar::Separator_Paragraph;
    });
}

} // namespace orvel
