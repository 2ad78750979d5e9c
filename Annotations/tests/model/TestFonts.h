#pragma once

#include <QFontDatabase>
#include <QString>

namespace orvel::testing {

// Loads DejaVu Sans (regular and bold) into the application's font database,
// so that text is measured with the same metrics on every machine. Returns
// whether both files loaded.
inline bool loadTestFonts()
{
    static const bool loaded = [] {
        const QString folder = QStringLiteral("/usr/share/fonts/truetype/dejavu/");
        const int regular = QFontDatabase::addApplicationFont(folder + QStringLiteral("DejaVuSans.ttf"));
        const int bold = QFontDatabase::addApplicationFont(folder + QStringLiteral("DejaVuSans-Bold.ttf"));
        return regular >= 0 && bold >= 0;
    }();
    return loaded;
}

inline const QString testFontFamily = QStringLiteral("DejaVu Sans");

} // namespace orvel::testing
