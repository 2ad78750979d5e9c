#include "app/capture/LeftRecordingsRecovery.h"

#include "OrvelShared/foundation/captures/Screencast.h"
#include "OrvelShared/foundation/defaults/ToldOnce.h"
#include "Platform/core/AsideFile.h"
#include "Platform/dispatch/MainQueue.h"
#include "Platform/dispatch/SerialQueue.h"
#include "Platform/media/MovieRecovery.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace orvel {

namespace {

// The recording names its movies so (see the recording's destination).
const QString kRecordingMovies = QStringLiteral("Screen Cast *.mp4");

// Its work reads movies in the media module, which goes with the application.
SerialQueue& recoveryQueue()
{
    static SerialQueue& queue = []() -> SerialQueue& {
        static SerialQueue recovery(QStringLiteral("com.orvel.leftRecordingsQueue"), SerialQueue::EndingIdleThread{});
        recovery.endWithTheApplication();
        return recovery;
    }();
    return queue;
}

// Set once the application is about to quit: a recovery of gigabytes would
// otherwise hold the program's end, whose queues wait for their work.
std::atomic<bool>& programEnds()
{
    static std::atomic<bool> ends = false;
    static const bool watched = [] {
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, [] { ends = true; });
        return true;
    }();
    Q_UNUSED(watched);
    return ends;
}

} // namespace

LeftRecordingsRecovery::Outcome LeftRecordingsRecovery::findMovies(const QString& internalFolder,
                                                                   const std::atomic<bool>& stop)
{
    // Listed once, before anything is done: a recording started meanwhile is no left one.
    // A link named so is no recording's: Orvel never wrote it, and what it
    // leads to is no file of Orvel's to move into the library.
    const QDir folder(internalFolder);
    const QStringList patterns{kRecordingMovies, kRecordingMovies + UnfinishedMovie::suffix};
    const QStringList unfinished = folder.entryList({patterns.back()}, QDir::Files | QDir::NoSymLinks);
    Outcome outcome;
    outcome.movies = folder.entryList({patterns.front()}, QDir::Files | QDir::NoSymLinks);
    for (const QFileInfo& item : folder.entryInfoList(patterns, QDir::AllEntries | QDir::System | QDir::Hidden)) {
        if (item.isSymLink())
            outcome.linksLeftAlone.append(item.filePath());
    }
    for (QString& movie : outcome.movies)
        movie = folder.filePath(movie);
    for (const QString& name : unfinished) {
        if (stop)
            break;
        const QString moviePath = *UnfinishedMovie::moviePathOf(folder.filePath(name));
        const Result<void, MovieWriterError> recovered = recoverUnfinishedMovie(moviePath, stop);
        if (recovered.isSuccess()) {
            if (!outcome.movies.contains(moviePath))
                outcome.movies.append(moviePath);
            continue;
        }
        switch (recovered.error().kind) {
        case MovieWriterError::Kind::nothingRecorded:
            outcome.problems.append(QStringLiteral("A recording cut off before its first frame was removed: %1").arg(name));
            break;
        case MovieWriterError::Kind::stillWritten:
        case MovieWriterError::Kind::stopped:
            break;
        case MovieWriterError::Kind::unreadable:
            setAside(folder.filePath(name), outcome);
            break;
        default:
            outcome.problems.append(QStringLiteral("A recording cut off could not be recovered yet: %1: %2")
                                        .arg(name, recovered.error().detail));
        }
    }
    return outcome;
}

void LeftRecordingsRecovery::setAside(const QString& unreadable, Outcome& outcome)
{
    // Out of the way of the next starts, but kept: the user may still want it.
    const QString kept = moveFileAside(unreadable);
    if (kept.isEmpty()) {
        outcome.problems.append(QStringLiteral("A recording left behind cannot be read and could not be set aside: %1")
                                    .arg(unreadable));
        return;
    }
    outcome.problems.append(QStringLiteral("A recording left behind cannot be read and was set aside as \"%1\"").arg(kept));
    outcome.setAside.append(kept);
}

void LeftRecordingsRecovery::moveIntoLibrary(Outcome& outcome, ScreenCaptureStoreService& store,
                                             const std::atomic<bool>& stop)
{
    for (const QString& movie : std::as_const(outcome.movies)) {
        if (stop)
            break;
        const ScreenCaptureStoreService::FileResult moved = store.moveIntoLibrary(QUrl::fromLocalFile(movie));
        if (moved)
            outcome.moved.append(moved.value());
        else
            outcome.problems.append(QStringLiteral("A recording left behind stays at \"%1\": %2")
                                        .arg(movie, moved.error().localizedDescription()));
    }
}

void LeftRecordingsRecovery::recoverInBackground()
{
    const auto self = std::make_shared<LeftRecordingsRecovery>();
    const DirectoriesService::FolderResult internal = self->m_directories->orvelInternalDirectory();
    if (internal.isFailure())
        return;
    // Watched from here on, on the main thread.
    programEnds();
    recoveryQueue().async([self, folder = internal.value().toLocalFile()] {
        Outcome found = findMovies(folder, programEnds());
        MainQueue::async([self, found = std::move(found)]() mutable {
            if (found.movies.isEmpty()) {
                self->report(found);
                return;
            }
            // The library's store is the main thread's to make; its moves need not be.
            recoveryQueue().async([self, found = std::move(found), store = self->m_store.get()]() mutable {
                moveIntoLibrary(found, *store, programEnds());
                MainQueue::async([self, found = std::move(found)] { self->report(found); });
            });
        });
    });
}

void LeftRecordingsRecovery::report(const Outcome& outcome)
{
    for (const QString& problem : outcome.problems)
        m_logService->error(ErrorValue(problem));
    for (const QString& link : ToldOnce(UserDefaults::standard(), QStringLiteral("recordingLinksLeftAloneTold")).untold(outcome.linksLeftAlone))
        m_logService->error(ErrorValue(QStringLiteral("A link named as a recording was left alone, not moved into the library: %1").arg(link)));
    for (const QUrl& movie : outcome.moved)
        m_logService->info(QStringLiteral("A recording left behind was moved into the library: %1").arg(movie.toLocalFile()));
    // One notification for each kind of news, however many recordings it is about.
    if (outcome.setAside.size() == 1) {
        m_notifications->showNotification(NotificationType::recordingSetAside(outcome.setAside.front()));
    } else if (!outcome.setAside.isEmpty()) {
        m_notifications->showNotification(NotificationType::recordingsSetAside(
            int(outcome.setAside.size()), QFileInfo(outcome.setAside.front()).absolutePath()));
    }
    if (outcome.moved.size() == 1) {
        m_notifications->showNotification(NotificationType::Kind::recoveredScreencast,
                                          std::make_shared<Screencast>(outcome.moved.front()));
    } else if (!outcome.moved.isEmpty()) {
        m_notifications->showNotification(NotificationType::recoveredScreencasts(int(outcome.moved.size())));
    }
}

} // namespace orvel
