/*
 * Finds the picture GNOME shows as its background and cuts one copy of it to the size of each
 * screen. The settings are read by running gsettings, whose printed values are unquoted and turned
 * into a local path; the image is decoded once and then fitted per screen. A step that yields
 * nothing ends the search with an empty result, not an error.
 */
#include "app/core/system/DesktopWallpaper.h"

#include <QImageReader>
#include <QUrl>

namespace orvel {

namespace {

const QString backgroundSchema = QStringLiteral("org.gnome.desktop.background");
const QString interfaceSchema = QStringLiteral("org.gnome.desktop.interface");

bool isGnomeDesktop()
{
    // The variable can hold several names separated by colons, such as "ubuntu:GNOME", so each
    // part is compared on its own.
    const QStringList desktops = qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(QLatin1Char(':'));
    return desktops.contains(QStringLiteral("GNOME"), Qt::CaseInsensitive);
}

// A GVariant text as printed: in single or double quotes, with backslash escapes.
std::optional<QString> unquoted(const QString& printed)
{
    const QString text = printed.trimmed();
    // A lone quote character would otherwise pass as both the opening and the closing quote.
    if (text.size() < 2)
        return std::nullopt;
    const QChar quote = text.front();
    if ((quote != QLatin1Char('\'') && quote != QLatin1Char('"')) || text.back() != quote)
        return std::nullopt;
    QString value;
    value.reserve(text.size() - 2);
    for (qsizetype i = 1; i < text.size() - 1; ++i) {
        // Drops the backslash and keeps the character after it, so 'it\'s' gives it's. The bound
        // keeps the closing quote out of the value.
        if (text[i] == QLatin1Char('\\') && i + 1 < text.size() - 1)
            ++i;
        value.append(text[i]);
    }
    return value;
}

} // namespace

QList<QImage> DesktopWallpaper::pictures(const QList<QSize>& screenPixelSizes) const
{
    const std::optional<QString> path = wallpaperFilePath();
    if (!path)
        return {};
    QImageReader reader(*path);
    // Applies the orientation stored in the file, so a photo taken sideways is upright before it
    // is measured and cut.
    reader.setAutoTransform(true);
    const QImage wallpaper = reader.read();
    if (wallpaper.isNull())
        return {};
    QList<QImage> pictures;
    pictures.reserve(screenPixelSizes.size());
    // A size that cannot be fitted still adds a null image, which keeps the pictures in step with
    // the sizes.
    for (const QSize& size : screenPixelSizes)
        pictures.append(fitted(wallpaper, size));
    return pictures;
}

QList<std::optional<qsizetype>> DesktopWallpaper::assign(const QList<QSize>& screenPixelSizes,
                                                         const QList<QSize>& pictureSizes)
{
    // Marks pictures already given away, so two screens of 1920x1080 with two pictures of that
    // size get 0 and 1, not 0 twice.
    QList<bool> taken(pictureSizes.size(), false);
    QList<std::optional<qsizetype>> assignment;
    assignment.reserve(screenPixelSizes.size());
    for (const QSize& screenSize : screenPixelSizes) {
        std::optional<qsizetype> match;
        for (qsizetype i = 0; i < pictureSizes.size() && !match; ++i) {
            if (!taken[i] && pictureSizes[i] == screenSize)
                match = i;
        }
        if (match)
            taken[*match] = true;
        assignment.append(match);
    }
    return assignment;
}

std::optional<QString> DesktopWallpaper::filePathFromSetting(const QString& printedValue)
{
    const std::optional<QString> value = unquoted(printedValue);
    if (!value)
        return std::nullopt;
    const QUrl url(*value);
    if (!url.isLocalFile() || url.toLocalFile().isEmpty())
        return std::nullopt;
    return url.toLocalFile();
}

QImage DesktopWallpaper::fitted(const QImage& wallpaper, const QSize& pixelSize)
{
    if (wallpaper.isNull() || pixelSize.isEmpty())
        return {};
    // The larger of the two scale factors wins, so no edge stays bare. A 4000x3000 wallpaper on a
    // 1920x1080 screen becomes 1920x1440, and the offset (0, 180) cuts 180 rows from the top and
    // as many from the bottom.
    const QImage scaled = wallpaper.scaled(pixelSize, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    const QPoint offset((scaled.width() - pixelSize.width()) / 2, (scaled.height() - pixelSize.height()) / 2);
    return scaled.copy(QRect(offset, pixelSize));
}

std::optional<QString> DesktopWallpaper::wallpaperFilePath() const
{
    if (!isGnomeDesktop())
        return std::nullopt;
    const std::optional<QString> scheme = setting(interfaceSchema, QStringLiteral("color-scheme"));
    // A scheme that cannot be read or unquoted counts as not dark.
    const bool dark = scheme && unquoted(*scheme) == QStringLiteral("prefer-dark");
    if (dark) {
        // A dark picture that is unset or not a local file falls through to the ordinary one
        // below.
        if (const std::optional<QString> uri = setting(backgroundSchema, QStringLiteral("picture-uri-dark")))
            if (auto path = filePathFromSetting(*uri))
                return path;
    }
    const std::optional<QString> uri = setting(backgroundSchema, QStringLiteral("picture-uri"));
    return uri ? filePathFromSetting(*uri) : std::nullopt;
}

std::optional<QString> DesktopWallpaper::setting(const QString& schema, const QString& key) const
{
    return m_executor.execute(QStringLiteral("gsettings"), {QStringLiteral("get"), schema, key});
}

} // namespace orvel
