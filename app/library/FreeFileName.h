#pragma once

#include <QString>
#include <QUrl>

namespace orvel {

// The numbered names under which a file enters a folder that already holds
// one of its name: "shot.png" becomes "shot_(1).png", "shot_(7).png" becomes
// "shot_(8).png", and a name without extension gets "_(1)" appended.
class FreeFileName {
public:
    FreeFileName() = delete;

    // The name to try after the given one.
    static QString nextName(const QString& fileName);

    // The URL of the first name in the folder, starting with the given one,
    // at which nothing exists yet (not even a dangling link). Between this
    // answer and a write, another program may take the name: writers that
    // must not replace anything retry with a fresh answer.
    static QUrl freeFileURL(const QUrl& folder, const QString& fileName);
};

} // namespace orvel
