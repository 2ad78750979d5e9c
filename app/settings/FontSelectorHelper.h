#pragma once

#include <QList>
#include <QString>

namespace orvel {

// One face of an installed font family, as the Text tab lists it.
struct FontMember {
    enum Trait : int {
        italicTrait = 0x1,
        boldTrait = 0x2,
    };

    // The face's PostScript name ("DejaVuSans-BoldOblique"): what the text
    // annotations store and resolve back to the face.
    QString postScriptName;
    // The face's style as the font names it ("Bold Oblique").
    QString partName;
    // On QFont's weight scale (400 regular, 700 bold).
    int fontWeight = 0;
    // Trait bits; oblique faces count as italic.
    int fontTraits = 0;

    bool isItalic() const { return fontTraits & italicTrait; }
    bool operator==(const FontMember&) const = default;
};

// Lists the faces of a font family: their styles as Qt offers them, their
// PostScript names from fontconfig.
class FontSelectorHelper {
public:
    // The faces of the family that have a PostScript name, the regular
    // upright one first; none for a family that is not installed.
    static QList<FontMember> members(const QString& family);
};

} // namespace orvel
