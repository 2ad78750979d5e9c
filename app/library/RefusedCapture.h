#pragma once

#include "OrvelShared/foundation/logging/LogService.h"

#include <QString>
#include <QUrl>

#include <optional>

namespace orvel {

// A capture the library folder refused, as the person and the log are told
// of it: why, and where the picture is instead (among the unsaved captures,
// on the clipboard). Every road that saves a capture tells it alike.
struct RefusedCapture {
    // What failed, for people.
    QString reason;
    // Where the picture is kept instead.
    std::optional<QUrl> keptAt{};
    // Why it could not be kept among the unsaved captures.
    QString keepingProblem{};
    // A copy reached the clipboard.
    bool copiedToClipboard = false;

    // The alert's text.
    QString message() const;
    // An error line with where the picture was kept, or why it was not; a release build logs it too.
    void log(LogService& logService) const;
};

} // namespace orvel
