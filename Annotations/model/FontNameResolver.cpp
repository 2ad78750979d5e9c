#include "Annotations/model/FontNameResolver.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QHash>

#include <algorithm>
#include <array>
#include <cstdlib>

namespace orvel {

namespace {

// The defaults are regular weight and upright, which is what a plain family name gets and what a
// style word leaves when it says nothing about weight or slant.
struct FontStyle {
    QFont::Weight weight = QFont::Normal;
    bool italic = false;
};

// A family name without the foundry Qt appends when several foundries offer
// the family ("Nimbus Sans [urw]"); fontconfig picks among them.
QString withoutFoundry(const QString& family)
{
    // For "Nimbus Sans [urw]" the index is 11, so the first 11 characters, "Nimbus Sans", are
    // kept. The space is part of the search and goes too.
    const qsizetype foundry = family.indexOf(QLatin1String(" ["));
    return foundry < 0 ? family : family.left(foundry);
}

// A family name reduced to what PostScript names keep of it: lower case,
// without spaces and hyphens.
QString normalizedFamily(const QString& name)
{
    // The foundry must go first, while the space before its bracket is still there to be found.
    // "DejaVu Sans" and "DejaVuSans" both become "dejavusans".
    QString normalized = withoutFoundry(name);
    normalized.remove(QLatin1Char(' '));
    normalized.remove(QLatin1Char('-'));
    return normalized.toLower();
}

// Installed families that stand in for common families of other systems, with
// the same metrics where there is one.
const QHash<QString, QStringList>& standIns()
{
    static const QHash<QString, QStringList> table{
        {QStringLiteral("helveticaneue"),
         {QStringLiteral("Helvetica"), QStringLiteral("Nimbus Sans"), QStringLiteral("Liberation Sans"),
          QStringLiteral("Arimo"), QStringLiteral("FreeSans")}},
        {QStringLiteral("helvetica"),
         {QStringLiteral("Nimbus Sans"), QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
          QStringLiteral("FreeSans")}},
        {QStringLiteral("arial"),
         {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"), QStringLiteral("Nimbus Sans")}},
        {QStringLiteral("times"),
         {QStringLiteral("Nimbus Roman"), QStringLiteral("Liberation Serif"), QStringLiteral("Tinos"),
          QStringLiteral("FreeSerif")}},
        {QStringLiteral("timesnewroman"),
         {QStringLiteral("Liberation Serif"), QStringLiteral("Tinos"), QStringLiteral("Nimbus Roman")}},
        {QStringLiteral("courier"),
         {QStringLiteral("Nimbus Mono PS"), QStringLiteral("Liberation Mono"), QStringLiteral("Cousine"),
          QStringLiteral("FreeMono")}},
        {QStringLiteral("couriernew"),
         {QStringLiteral("Liberation Mono"), QStringLiteral("Cousine"), QStringLiteral("Nimbus Mono PS")}},
        {QStringLiteral("applechancery"), {QStringLiteral("Z003"), QStringLiteral("URW Chancery L")}},
        {QStringLiteral("menlo"), {QStringLiteral("DejaVu Sans Mono")}},
        {QStringLiteral("monaco"), {QStringLiteral("DejaVu Sans Mono")}},
    };
    return table;
}

// A word without a weight speaks only of slant and leaves the weight read so far. The array's size
// must equal its number of entries: a default entry would have an empty word, which every text
// starts with, and parseStyle() would then never finish.
struct StyleWord {
    QLatin1StringView word;
    std::optional<QFont::Weight> weight;
    bool italic = false;
};

// Longer words first, so that "ExtraBold" is not read as "Extra" and "Bold".
constexpr std::array<StyleWord, 18> styleWords{{
    {QLatin1StringView("UltraLight"), QFont::ExtraLight},
    {QLatin1StringView("ExtraLight"), QFont::ExtraLight},
    {QLatin1StringView("ExtraBold"), QFont::ExtraBold},
    {QLatin1StringView("UltraBold"), QFont::ExtraBold},
    {QLatin1StringView("SemiBold"), QFont::DemiBold},
    {QLatin1StringView("DemiBold"), QFont::DemiBold},
    {QLatin1StringView("Regular"), QFont::Normal},
    {QLatin1StringView("Oblique"), std::nullopt, true},
    {QLatin1StringView("Italic"), std::nullopt, true},
    {QLatin1StringView("Medium"), QFont::Medium},
    {QLatin1StringView("Roman"), QFont::Normal},
    {QLatin1StringView("Heavy"), QFont::Black},
    {QLatin1StringView("Black"), QFont::Black},
    {QLatin1StringView("Light"), QFont::Light},
    {QLatin1StringView("Thin"), QFont::Thin},
    {QLatin1StringView("Book"), QFont::Normal},
    {QLatin1StringView("Bold"), QFont::Bold},
    {QLatin1StringView("Demi"), QFont::DemiBold},
}};

// The style part of a PostScript name ("Bold", "BoldOblique", "LightItalic"),
// or nothing when it holds a word that is not a style.
std::optional<FontStyle> parseStyle(QStringView text)
{
    // A name that ends in a hyphen has no style and is refused rather than taken as regular.
    if (text.isEmpty())
        return std::nullopt;
    FontStyle style;
    while (!text.isEmpty()) {
        // The first match wins, so a word that begins another must stand after it. With "Demi"
        // ahead of "DemiBold", the text "DemiBold" would be read as "Demi" and then "Bold" and end
        // up as Bold.
        const auto match = std::find_if(styleWords.begin(), styleWords.end(), [text](const StyleWord& entry) {
            return text.startsWith(entry.word, Qt::CaseInsensitive);
        });
        if (match == styleWords.end())
            return std::nullopt;
        // When several words give a weight the last one counts, while a slant once set stays.
        // "BoldOblique" sets Bold, then "Oblique" adds the slant and keeps Bold.
        if (match->weight)
            style.weight = *match->weight;
        style.italic = style.italic || match->italic;
        text = text.mid(match->word.size());
    }
    return style;
}

// The installed family for a family name, directly or through its stand-ins.
std::optional<QString> installedFamily(const QString& familyName)
{
    // Maps reduced names to the real ones, because the font has to be made with the family's real
    // name. Where two families reduce to the same key, the later one replaces the earlier.
    QHash<QString, QString> installed;
    for (const QString& family : FontNameResolver::installedFamilies())
        installed.insert(normalizedFamily(family), family);
    const QString key = normalizedFamily(familyName);
    const QStringList candidates = QStringList{key} + standIns().value(key);
    for (const QString& candidate : candidates) {
        const QString family = installed.value(normalizedFamily(candidate));
        if (!family.isEmpty())
            return family;
    }
    return std::nullopt;
}

// Gives an empty text for a regular upright font, and "Italic" alone for a regular slanted one. A
// new name here must also be a word parseStyle() knows, or font() could not read it back.
QString styleName(int weight, bool italic)
{
    struct WeightName {
        int weight;
        QLatin1StringView name;
    };
    static constexpr std::array<WeightName, 9> names{{
        {QFont::Thin, QLatin1StringView("Thin")},
        {QFont::ExtraLight, QLatin1StringView("ExtraLight")},
        {QFont::Light, QLatin1StringView("Light")},
        {QFont::Normal, QLatin1StringView()},
        {QFont::Medium, QLatin1StringView("Medium")},
        {QFont::DemiBold, QLatin1StringView("SemiBold")},
        {QFont::Bold, QLatin1StringView("Bold")},
        {QFont::ExtraBold, QLatin1StringView("ExtraBold")},
        {QFont::Black, QLatin1StringView("Black")},
    }};
    // Weights between the named ones go to the nearest: 650 lies 50 from both DemiBold (600) and
    // Bold (700), and the earlier entry wins, giving "SemiBold".
    const auto nearest = std::min_element(names.begin(), names.end(), [weight](const auto& a, const auto& b) {
        return std::abs(a.weight - weight) < std::abs(b.weight - weight);
    });
    QString name = nearest->name;
    if (italic)
        name += QLatin1String("Italic");
    return name;
}

// The point size is set as it is given and has to be above zero, as Qt requires.
QFont makeFont(const QString& family, const FontStyle& style, double pointSize)
{
    QFont font(family);
    font.setPointSizeF(pointSize);
    font.setWeight(style.weight);
    font.setItalic(style.italic);
    return font;
}

} // namespace

std::optional<QFont> FontNameResolver::font(const QString& name, double pointSize)
{
    if (name.trimmed().isEmpty())
        return std::nullopt;
    // The whole name goes first so that a family with a hyphen of its own is not cut apart.
    if (const std::optional<QString> family = installedFamily(name))
        return makeFont(*family, {}, pointSize);
    const qsizetype hyphen = name.lastIndexOf(QLatin1Char('-'));
    // Refuses both a name without a hyphen (-1) and one that starts with its only hyphen (0),
    // which leaves no family. "Times-Roman" passes with 5: "Roman" reads as Normal and "Times" is
    // looked up as the family.
    if (hyphen <= 0)
        return std::nullopt;
    const std::optional<FontStyle> style = parseStyle(QStringView(name).mid(hyphen + 1));
    if (!style)
        return std::nullopt;
    if (const std::optional<QString> family = installedFamily(name.left(hyphen)))
        return makeFont(*family, *style, pointSize);
    return std::nullopt;
}

QStringList FontNameResolver::installedFamilies()
{
    QStringList families;
    for (const QString& family : QFontDatabase::families())
        families.append(withoutFoundry(family));
    // Families offered by several foundries become equal once the foundry is cut off, so
    // duplicates can only be removed here.
    families.removeDuplicates();
    return families;
}

QString FontNameResolver::postScriptName(const QFont& font)
{
    // QFontInfo describes the font Qt really matched, not the one asked for, so the name is that
    // of the family in use.
    const QFontInfo info(font);
    QString family = withoutFoundry(info.family());
    family.remove(QLatin1Char(' '));
    const QString style = styleName(info.weight(), info.italic());
    return style.isEmpty() ? family : family + QLatin1Char('-') + style;
}

} // namespace orvel
