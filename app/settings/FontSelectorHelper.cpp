/*
 * Joins two views of the installed fonts: Qt supplies a family's styles, weights and slants, and
 * fontconfig supplies the PostScript names that Qt's font database does not list. The style name
 * is the key between them, so a face is kept only where both spell it the same. The joined list is
 * then sorted with the regular upright face in front.
 */
#include "app/settings/FontSelectorHelper.h"

#include <QFontDatabase>
#include <QHash>

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <tuple>

namespace orvel {

namespace {

// These deleters let unique_ptr free the fontconfig objects on every way out of a function.
struct PatternDeleter {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
struct ObjectSetDeleter {
    void operator()(FcObjectSet* objects) const { FcObjectSetDestroy(objects); }
};
struct FontSetDeleter {
    void operator()(FcFontSet* fonts) const { FcFontSetDestroy(fonts); }
};

// The pattern keeps ownership of the string it hands out, so the text is copied into a QString
// that may outlive it. An index past the last value gives nullopt, which is what ends the family
// loop below.
std::optional<QString> stringOf(FcPattern* font, const char* object, int index)
{
    FcChar8* value = nullptr;
    if (FcPatternGetString(font, object, index, &value) != FcResultMatch || !value)
        return std::nullopt;
    return QString::fromUtf8(reinterpret_cast<const char*>(value));
}

// The PostScript names of the family's faces by their style. A face may name
// several families, each with the style it has in it, as Qt lists it:
// "DejaVu Sans Condensed" "Bold" is "DejaVu Sans" "Condensed Bold" too.
QHash<QString, QString> postScriptNamesByStyle(const QString& family)
{
    const QByteArray familyName = family.toUtf8();
    const std::unique_ptr<FcPattern, PatternDeleter> pattern(FcPatternCreate());
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(familyName.constData()));
    const std::unique_ptr<FcObjectSet, ObjectSetDeleter> objects(
        FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_POSTSCRIPT_NAME, nullptr));
    // A null configuration means fontconfig's current one. The set owns the patterns in it, so
    // they are only borrowed in the loop.
    const std::unique_ptr<FcFontSet, FontSetDeleter> fonts(FcFontList(nullptr, pattern.get(), objects.get()));
    QHash<QString, QString> names;
    if (!fonts)
        return names;
    for (int fontIndex = 0; fontIndex < fonts->nfont; ++fontIndex) {
        FcPattern* font = fonts->fonts[fontIndex];
        const std::optional<QString> postScriptName = stringOf(font, FC_POSTSCRIPT_NAME, 0);
        if (!postScriptName)
            continue;
        for (int index = 0; const std::optional<QString> named = stringOf(font, FC_FAMILY, index); ++index) {
            // Fontconfig matches family names without regard to case, so an exact comparison here
            // could drop faces it found.
            if (named->compare(family, Qt::CaseInsensitive) != 0)
                continue;
            // Family and style are paired by index. A face with more family names than styles
            // falls back to its first style.
            std::optional<QString> style = stringOf(font, FC_STYLE, index);
            if (!style)
                style = stringOf(font, FC_STYLE, 0);
            // If two faces share a style name, the later one replaces the earlier.
            if (style)
                names.insert(*style, *postScriptName);
        }
    }
    return names;
}

// Regular upright faces first, then the others by how far their weight is
// from regular, upright before slanted.
bool isListedBefore(const FontMember& a, const FontMember& b)
{
    // Tuples compare from left to right, and false sorts before true. Upright 400 gives distance 0
    // and comes first, then italic 400, then bold 700 at distance 300. Weights 300 and 500 are
    // both 100 away, so slant and then the style name decide.
    const auto key = [](const FontMember& member) {
        return std::make_tuple(std::abs(member.fontWeight - int(QFont::Normal)), member.isItalic(), member.partName);
    };
    return key(a) < key(b);
}

} // namespace

QList<FontMember> FontSelectorHelper::members(const QString& family)
{
    const QStringList styles = QFontDatabase::styles(family);
    const QHash<QString, QString> postScriptNames = postScriptNamesByStyle(family);
    QList<FontMember> members;
    for (const QString& style : styles) {
        const QString postScriptName = postScriptNames.value(style);
        // A style that fontconfig did not name is left out, since its face could not be stored.
        if (postScriptName.isEmpty())
            continue;
        const int weight = QFontDatabase::weight(family, style);
        int traits = 0;
        // Only the slant is read from this font, so the size of 12 has no effect on the result.
        if (QFontDatabase::font(family, style, 12).style() != QFont::StyleNormal)
            traits |= FontMember::italicTrait;
        // Heavier faces, such as weight 900, get the bold trait too.
        if (weight >= QFont::Bold)
            traits |= FontMember::boldTrait;
        members.append({postScriptName, style, weight, traits});
    }
    std::sort(members.begin(), members.end(), isListedBefore);
    return members;
}

} // namespace orvel
