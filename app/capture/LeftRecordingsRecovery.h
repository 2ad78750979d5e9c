#pragma once

#include "app/core/system/UserNotificationsService.h"
#include "app/library/ScreenCaptureStoreService.h"

#include "OrvelShared/foundation/files/DirectoriesService.h"
#include "OrvelShared/foundation/logging/LogService.h"
#include "Platform/container/ServiceContainer.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <atomic>
#include <memory>

namespace orvel {

// The recordings the program left in its internal folder when it last ended
// before handing them over: the unfinished movie of a recording that a kill
// or a crash cut off, and a finished movie that could not reach the library
// (its disk was full) or whose way there the end cut off. At start each is
// rewritten as a plain movie where needed and moved into the library, and a
// notification tells of it; an unfinished movie without a frame goes, one
// that cannot be read at all is set aside under another name, with a
// notification, and a movie the library still has no room for stays for the
// next start. An unfinished movie that a running recording still writes (it
// holds the file's lock) is left alone, and so is a link named as a
// recording, which the log names once. The program's end stops the pass
// soon, leaving what it had not done to the next start. Only the one
// instance of the program sure to be alone runs it: the finished movies of
// another's recording could be taken for left ones.
class LeftRecordingsRecovery {
public:
    // What a pass found and did.
    struct Outcome {
        QStringList movies;   // the movies left, plain, before they are moved
        QList<QUrl> moved;    // the movies now in the library
        QStringList problems; // what could not be done, for the log
        QStringList setAside; // where the unfinished movies that cannot be read are kept
        QStringList linksLeftAlone; // links named as recordings, never followed; logged once
    };

    // Away from the main thread; the notifications and the log lines come on
    // it. The pass keeps itself until it is done, or until the application
    // is about to quit. Main thread.
    static void recoverInBackground();

    // The movies the recordings left in the folder, the unfinished ones
    // rewritten as plain movies first; once the stop is set, the ones found
    // so far. Blocks.
    static Outcome findMovies(const QString& internalFolder, const std::atomic<bool>& stop);
    // Moves the movies found into the library, until the stop is set. Blocks.
    static void moveIntoLibrary(Outcome& outcome, ScreenCaptureStoreService& store, const std::atomic<bool>& stop);

private:
    static void setAside(const QString& unreadable, Outcome& outcome);
    void report(const Outcome& outcome);

    LazyInjected<DirectoriesService> m_directories{QStringLiteral("directoriesService")};
    LazyInjected<ScreenCaptureStoreService> m_store{QStringLiteral("screenCaptureStoreService")};
    LazyInjected<UserNotificationsService> m_notifications{QStringLiteral("userNotificationsService")};
    LazyInjected<LogService> m_logService{QStringLiteral("logService")};
};

} // namespace orvel
