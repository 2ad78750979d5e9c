#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

#include <optional>

namespace orvel {

// Turns PostScript-style font names ("HelveticaNeue-Bold", "Helvetica-Bold",
// "DejaVuSans-BoldOblique") and plain family names ("Apple Chancery") into
// fonts of the installed families, with weight and slant from the style part.
// Families that are not installed are looked for among their metric-compatible
// stand-ins (Helvetica as Nimbus Sans, for instance).
class FontNameResolver {
public:
    // The installed font for the name at the point size, or nothing when no
    // installed family answers to it.
    static std::optional<QFont> font(const QString& name, double pointSize);

    // The installed families, each once, without the foundries Qt appends
    // when several offer a family.
    static QStringList installedFamilies();

    // The PostScript-style name of a font: its family without spaces, then,
    // unless the font is regular, a hyphen and the style ("DejaVuSans-Bold").
    // font() resolves it back to the same family, weight and slant.
    static QString postScriptName(const QFont& font);
};

} // namespace orvel
