#pragma once

#include "OrvelShared/foundation/share/ShareLeftovers.h"
#include "OrvelShared/foundation/share/ShareRequest.h"

#include <QStringList>

#include <chrono>
#include <functional>

namespace orvel {

// Shares files named on the command line ("orvel --share FILE...") with the
// application: stages them, confirms at once, and reports on the main thread
// how the request ended.
class ShareIntake {
public:
    ShareIntake() = delete;

    // How long after the request to end the program its end waits for
    // shares to reach the exchange folder, as long as a recording's finish,
    // leaving the rest of the end its time.
    static constexpr std::chrono::seconds quitBound{12};

    static void share(const QStringList& fileReferences, std::function<void(const ShareRequest::Outcome&)> finished);
    // Waits until every share made so far has reached the exchange folder,
    // from where the library takes it in, at the next start if not before.
    // Past the deadline the intake stops after the file it is on and names
    // in the log the files it did not take in, keeping what it staged for the
    // next start. Main thread, once no more shares come, while the
    // application object stands.
    static void finishBeforeQuit(std::chrono::steady_clock::time_point deadline);
    // Takes in, in the background, what earlier runs staged but did not take
    // in before they ended, and reports on the main thread the files of
    // theirs that never reached the exchange folder and what was left alone
    // there as no file of Orvel's own (also when neither, which says that
    // what was left alone before is gone).
    static void takeInLeftovers(std::function<void(const ShareLeftovers::Report&)> told);
};

} // namespace orvel
