#pragma once

#include <QString>

namespace orvel {

// Turns an identifier such as "OtherItem" or "contextMenu" into capitalised
// words ("Other Item", "Context Menu"). A run of capitals stays one word
// ("PNGImage" gives "Png Image").
QString camelCaseToWords(const QString& text);

} // namespace orvel
