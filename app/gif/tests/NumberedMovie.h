#pragma once

#include "Platform/testing/FileTestSupport.h"

#include <QColor>
#include <QImage>
#include <QString>
#include <QStringList>

namespace orvel::testing {

// A 30 fps movie whose frames tell their number by their colour: red counts
// the units in steps of 25, green the tens; with a sine tone unless silent.
enum class Sound { tone, none };
inline void makeNumberedMovie(const QString& path, double seconds, const QString& size = QStringLiteral("320x240"),
                              Sound sound = Sound::tone)
{
    QStringList arguments{QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                          QStringLiteral("color=c=black:s=%1:r=30:d=%2,format=rgb24,"
                                         "geq=r='mod(N\\,10)*25':g='floor(N/10)*25':b=128")
                              .arg(size)
                              .arg(seconds)};
    if (sound == Sound::tone)
        arguments << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-i")
                  << QStringLiteral("sine=frequency=440:duration=%1").arg(seconds) << QStringLiteral("-c:a")
                  << QStringLiteral("aac") << QStringLiteral("-shortest");
    arguments << QStringLiteral("-c:v") << QStringLiteral("libx264") << QStringLiteral("-pix_fmt")
              << QStringLiteral("yuv420p");
    makeMovie(path, arguments);
}

// The number a frame of the numbered movie shows.
inline int frameNumber(const QImage& picture)
{
    const QColor centre = picture.pixelColor(picture.width() / 2, picture.height() / 2);
    return qRound(centre.green() / 25.0) * 10 + qRound(centre.red() / 25.0);
}

} // namespace orvel::testing
