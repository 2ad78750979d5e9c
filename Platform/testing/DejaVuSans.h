#pragma once

#include <QFont>
#include <QFontDatabase>
#include <QString>

namespace orvel::testing {

// DejaVu Sans at the pixel size, loaded from its file once a process: the
// pictures of text the tests and benchmarks give the recognizer look the same
// whatever fonts the desktop would choose. Header-only, so that the
// benchmarks, which link no test support, share it.
inline QFont dejaVuSans(int pixelSize)
{
    static const QString family = [] {
        const int id = QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
        return QFontDatabase::applicationFontFamilies(id).value(0);
    }();
    QFont font(family);
    font.setPixelSize(pixelSize);
    return font;
}

} // namespace orvel::testing
