#pragma once

#include <QSizeF>
#include <QString>
#include <QUrl>

namespace orvel {

// The viewer page of a shared recording: the video with the meta tags that
// link previews read.
class ScreencastHTMLHelper {
public:
    // Every inserted value is HTML-escaped; sizes read "1440.0" for whole
    // numbers. Lines end in a line feed, the last one without.
    static QString createHTML(const QString& title, const QUrl& videoURL, const QUrl& thumbnailURL, const QUrl& htmlURL,
                              const QSizeF& size);
};

} // namespace orvel
