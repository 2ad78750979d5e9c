#pragma once

#include "OrvelShared/foundation/share/ShareRequest.h"

#include <QStringList>

#include <functional>

namespace orvel {

// Shares files named on the command line ("orvel --share FILE...") with the
// application: stages them, confirms at once, and reports on the main thread
// how the request ended.
class ShareIntake {
public:
    ShareIntake() = delete;

    static void share(const QStringList& fileReferences, std::function<void(const ShareRequest::Outcome&)> finished);
};

} // namespace orvel
