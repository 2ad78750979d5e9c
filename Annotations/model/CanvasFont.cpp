#include "Annotations/model/CanvasFont.h"

#include <QGuiApplication>
#include <QHash>
#include <QMutex>
#include <QRawFont>
#include <QScreen>

#include <optional>

namespace orvel {

namespace {

constexpr qreal pointsPerInch = 72;

// The resolution at which Qt sizes fonts laid out without a device.
qreal fontResolution()
{
    if (QCoreApplication::testAttribute(Qt::AA_Use96Dpi))
        return 96;
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        return qRound(screen->logicalDotsPerInchY());
    return 100;
}

// The family fontconfig names for emoji, when it is one of colour pictures;
// Qt itself takes emoji from whichever font comes first that has them, often
// one drawing them as outlines.
const std::optional<QString>& colourEmojiFamily()
{
    static const std::optional<QString> family = []() -> std::optional<QString> {
        const QRawFont emoji = QRawFont::fromFont(QFont(QStringLiteral("emoji")));
        if (!emoji.isValid() || !keepsGlyphsAsPictures(emoji))
            return std::nullopt;
        return emoji.familyName();
    }();
    return family;
}

// The family to name before the emoji font, found once per family: the one
// Qt sets the font's text in, as Qt resolves a generic name ("Sans Serif")
// only when it stands alone. None for a family without the digits (a symbol
// font): the emoji font has pictures of the digits and the space, and would
// stand in with them; such a family keeps the usual stand-ins.
std::optional<QString> leadingFamily(const QFont& font)
{
    static QMutex guard;
    static QHash<QString, std::optional<QString>> known;
    const QMutexLocker locked(&guard);
    const auto found = known.constFind(font.family());
    if (found != known.cend())
        return *found;
    const QRawFont raw = QRawFont::fromFont(font);
    std::optional<QString> leading;
    if (raw.supportsCharacter(QLatin1Char('0')) && raw.supportsCharacter(QLatin1Char(' ')))
        leading = raw.familyName();
    known.insert(font.family(), leading);
    return leading;
}

} // namespace

QFont canvasFont(QFont font, qreal size)
{
    font.setPointSizeF(size * pointsPerInch / fontResolution());
    const std::optional<QString>& emoji = colourEmojiFamily();
    if (!emoji || font.families().contains(*emoji))
        return font;
    const std::optional<QString> leading = leadingFamily(font);
    if (!leading)
        return font;
    QStringList families = font.families();
    if (families.isEmpty())
        families.append(*leading);
    else
        families.first() = *leading;
    families.append(*emoji);
    font.setFamilies(families);
    return font;
}

// Colour bitmap fonts locate their pictures in a CBLC table; the table is
// small, unlike the pictures themselves.
bool keepsGlyphsAsPictures(const QRawFont& font)
{
    return !font.fontTable("CBLC").isEmpty();
}

} // namespace orvel
