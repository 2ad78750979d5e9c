/*
 * Converts rectangle kinds to their raw texts and back. Reading searches the list of kinds and
 * compares each one's toString, so the texts are spelled once; a new kind needs both a switch case
 * and a list entry.
 */
#include "Annotations/model/RectModelType.h"

#include <array>

namespace orvel {

namespace {

constexpr std::array<RectModelType, 3> allTypes{RectModelType::regular, RectModelType::obfuscate,
                                                RectModelType::highlight};

} // namespace

QString toString(RectModelType type)
{
    switch (type) {
    case RectModelType::regular:
        return QStringLiteral("regular");
    case RectModelType::obfuscate:
        return QStringLiteral("obfuscate");
    case RectModelType::highlight:
        return QStringLiteral("highlight");
    }
    // Passing a value outside the enumerators is undefined behaviour.
    Q_UNREACHABLE();
}

std::optional<RectModelType> rectModelTypeFromString(const QString& rawValue)
{
    for (RectModelType type : allTypes) {
        if (toString(type) == rawValue)
            return type;
    }
    return std::nullopt;
}

} // namespace orvel
