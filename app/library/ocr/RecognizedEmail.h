#pragma once

#include "app/library/ocr/TextRecognizerError.h"

#include "Platform/core/Result.h"

#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>

namespace orvel {

// An e-mail address seen in a picture, for the editor that hides addresses.
struct RecognizedEmail {
    using ListResult = Result<QList<RecognizedEmail>, TextRecognizerError>;

    // The address as written in the picture.
    QString email;
    // Where it is, in fractions (0 to 1) of the picture's width and height,
    // measured from the picture's top-left corner.
    QRectF normalizedRect;

    // The addresses on each recognised line, line by line in reading order and
    // left to right within a line. Runs on the caller's thread, in the
    // default recognition language.
    static ListResult recognize(const QImage& image);

    // The addresses in one line of text, as ranges of UTF-16 units.
    struct Match {
        qsizetype start = 0;
        qsizetype length = 0;
        bool operator==(const Match&) const = default;
    };
    static QList<Match> matches(const QString& line);

    bool operator==(const RecognizedEmail&) const = default;
};

} // namespace orvel
