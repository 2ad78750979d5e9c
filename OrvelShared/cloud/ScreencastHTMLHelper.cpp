/*
 * Fills a fixed HTML page, with a video player and preview metadata, from a title, three URLs and
 * a size. Text and URLs are escaped for use in attributes, and the dimensions are written as
 * decimal numbers. The template is then copied character by character, with each two-character
 * marker replaced by its value.
 */
#include "OrvelShared/cloud/ScreencastHTMLHelper.h"

#include <QLocale>

namespace orvel {

namespace {

// The apostrophe is replaced last; done first, the ampersand of its entity would itself be
// escaped.
QString escaped(const QString& text)
{
    QString result = text.toHtmlEscaped();
    return result.replace(QLatin1Char('\''), QLatin1String("&#39;"));
}

// The shortest text that reads back as the same double, "1280.0" for whole numbers.
QString dimension(double value)
{
    // 1280 gives "1280" and gains ".0", while 0.5 stays as it is. Exponent forms, infinities and
    // NaN are left alone, since a suffix would spoil them.
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    const bool needsPoint = !text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e'))
        && !text.contains(QLatin1String("inf")) && !text.contains(QLatin1String("nan"));
    if (needsPoint)
        text += QLatin1String(".0");
    return text;
}

// A percent sign counts as a marker only before one of the letters P, T, I, W, H or V, so the one
// in "100%;" is copied as it stands. A new marker needs an entry in both arrays of createHTML.
const char* pageTemplate = R"(<!DOCTYPE html>
<html>
  <head>
    <meta content="text/html; charset=UTF-8" http-equiv="Content-Type">

    <meta property="og:type" content="video.other">
    <meta property="og:url" content="%P">
    <meta property="og:title" content="%T">
    <meta property="og:description" content="">
    <meta property="og:image" content="%I">
    <meta property="og:image:width" content="%W">
    <meta property="og:image:height" content="%H">
    <meta property="og:site_name" content="Orvel">
    <meta property="og:video:url" content="%V">
    <meta property="og:video:secure_url" content="%V">
    <meta property="og:video:type" content="text/html">
    <meta property="og:video:width" content="%W">
    <meta property="og:video:height" content="%H">

    <meta name="twitter:card" content="summary_large_image">
    <meta name="twitter:title" content="%T">
    <meta name="twitter:image" content="%I">

    <style type="text/css">
      video {
        width:100%;
        height:auto;
      }
    </style>
  </head>
  <body>
    <video controls preload="auto" poster="%I">
      <source src="%V" type='video/mp4'>
    </video>
  </body>
</html>)";

} // namespace

QString ScreencastHTMLHelper::createHTML(const QString& title, const QUrl& videoURL, const QUrl& thumbnailURL,
                                         const QUrl& htmlURL, const QSizeF& size)
{
    // Must stay in the same order as markers, since the position found there picks the value here.
    const QString values[] = {
        escaped(htmlURL.toString(QUrl::FullyEncoded)), escaped(title), escaped(thumbnailURL.toString(QUrl::FullyEncoded)),
        dimension(size.width()), dimension(size.height()), escaped(videoURL.toString(QUrl::FullyEncoded)),
    };
    const char markers[] = {'P', 'T', 'I', 'W', 'H', 'V'};
    // One pass over the template, so an inserted value is never scanned for markers.
    const QString page = QString::fromUtf8(pageTemplate);
    QString html;
    html.reserve(page.size() + 512);
    for (qsizetype index = 0; index < page.size(); ++index) {
        // For "%W" the search gives 3, the width. For "%;" it gives 6, the size of the array,
        // which the range check below rejects. The last character has no successor and gets -1.
        const qsizetype marker = index + 1 < page.size() && page[index] == QLatin1Char('%')
            ? std::find(std::begin(markers), std::end(markers), page[index + 1].toLatin1()) - std::begin(markers)
            : -1;
        if (marker >= 0 && marker < qsizetype(std::size(markers))) {
            html += values[marker];
            // Skips the marker's letter; the loop itself steps past the percent sign.
            ++index;
        } else {
            html += page[index];
        }
    }
    return html;
}

} // namespace orvel
