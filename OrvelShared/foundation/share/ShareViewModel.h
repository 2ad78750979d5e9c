#pragma once

#include "OrvelShared/foundation/captures/UniqueNamesGenerator.h"
#include "OrvelShared/foundation/files/FileStorage.h"
#include "OrvelShared/foundation/share/ShareItem.h"
#include "OrvelShared/foundation/share/ShareLeftovers.h"
#include "OrvelShared/foundation/share/ShareRequest.h"
#include "OrvelShared/foundation/share/ShareStaging.h"
#include "OrvelShared/foundation/share/ShareView.h"
#include "Platform/core/Result.h"

#include <QList>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>

namespace orvel {

// Takes shared files into the exchange folder in two steps. Beginning a
// request stages a copy of every shared file in a folder of this model's own
// (ShareStaging: each file in its own subfolder, so files of the same name
// never meet); confirming moves the staged files into the exchange folder
// under unique names, which the application collects from there, and removes
// the staging folder. Both steps run on a background queue; the view and the
// request hear back on the main thread. A request the program's end cuts short
// keeps its staging folder, whose copies the next start takes in (see
// ShareLeftovers); a request never confirmed has its folder removed with the
// model.
class ShareViewModel : public std::enable_shared_from_this<ShareViewModel> {
public:
    static std::shared_ptr<ShareViewModel> create(std::weak_ptr<ShareView> view = {}, FileStorage fileStorage = {},
                                                  UniqueNamesGenerator uniqueNamesGenerator = UniqueNamesGenerator());
    ~ShareViewModel();

    // The view is held weakly and used on the main thread only.
    std::weak_ptr<ShareView> view() const;
    void setView(std::weak_ptr<ShareView> view);

    // Stages the files of the request's first input item in the background,
    // then tells the view and calls the completion on the main thread. A
    // request without input items or attachments is completed at once, and
    // neither the view nor the completion hears of it.
    void handleBeginRequest(const std::shared_ptr<ShareRequest>& request, std::function<void()> completion);

    // Read these once loading has finished.
    int shareItemsCount() const;
    ShareItem shareItem(int index) const;

    // Moves the staged files into the exchange folder and ends the request:
    // cancelled when nothing was loaded, when there is no exchange folder,
    // naming the files that could not be staged (folders, pipes, devices,
    // missing files), or with the error of a failed move (the other files are
    // still moved); completed otherwise. Without a request nothing happens.
    void handleSharePressed(const std::shared_ptr<ShareRequest>& request);

    // Both steps at once, for a request that nobody confirms by hand: stages
    // the files and moves them into the exchange folder in one piece of the
    // background queue's work, which the program's end waits for (see
    // finishQueuedWork). A request without input items or attachments is
    // completed at once.
    void takeIn(const std::shared_ptr<ShareRequest>& request);

    // Waits until the work given to the background queue so far has run, so
    // that the shares the program took reach the exchange folder before it
    // ends; until the deadline at most: then that work stops after the file
    // it is on (a line says so at once), and each request it cuts short
    // names the files it did not take in, on a line of its own too, keeps
    // what it staged for the next start, and is cancelled. A request still
    // waiting behind that file has its staging folder begun at once, with
    // its list of files, so that the next start names them even when the
    // end's deadline comes before the queue reaches it. While the
    // application object stands: once it has gone, work not begun is dropped.
    static void finishQueuedWork(std::chrono::steady_clock::time_point deadline);

    // On the background queue: takes in what earlier runs left staged (see
    // ShareLeftovers), then reports on the main thread the files of theirs
    // that never reached the exchange folder and what it left alone there,
    // also when neither: what was left alone before is gone then.
    static void takeInLeftovers(FileStorage fileStorage, std::function<void(const ShareLeftovers::Report&)> told);

private:
    ShareViewModel(std::weak_ptr<ShareView> view, FileStorage fileStorage, UniqueNamesGenerator uniqueNamesGenerator);

    // The attachments of the request's first input item; none, with the
    // request completed, when it has nothing to load.
    static std::optional<QList<ShareItemProvider>> attachmentsToLoad(const std::shared_ptr<ShareRequest>& request);
    void load(const QList<ShareItemProvider>& providers);
    // The local files of the request, an empty entry where an item names none.
    static QStringList requestFiles(const QList<ShareItemProvider>& providers);
    // Begins the staging folder once, from the queue or from the program's
    // end, whichever comes first; whether this call began it.
    bool beginStaging(const QStringList& requestFiles);
    // Begins the staging of the requests the queue has not reached yet (the
    // program's end) and notes their files left out.
    static void stagePendingRequests();
    // On the queue: the staged files into the exchange folder, and the request's end.
    void confirm(const std::shared_ptr<ShareRequest>& request);
    void loadItem(const ShareItemProvider& provider, int position);
    Result<ShareItemURL, ShareFailure> copyToStaging(const QUrl& source, int position) const;
    // The staged files into the exchange folder; the first failure, if any.
    std::optional<ShareFailure> moveToExchangeFolder();
    // Moves the staged copy of the position into the open inbox.
    Result<void, FileSystemError> moveStagedFile(int position, const ShareItemURL& file, const OwnFolder& inbox) const;
    // The files that could not be staged, each with its reason, and those the
    // program's end left out; absent when every file was staged.
    std::optional<ShareFailure> refusal() const;
    // Notes the file of the request's position as not taken in, with why.
    void noteNotTaken(int position, const QString& reason);
    // Notes the files of the request that the program's end leaves out.
    void noteLeftOut(const QStringList& files);
    // Notes why the program's end cut the request short; its staging folder stays.
    void noteCutShort(const QString& reason);
    QList<ShareItem> items() const;

    std::weak_ptr<ShareView> m_view;
    const FileStorage m_fileStorage;
    const UniqueNamesGenerator m_uniqueNamesGenerator;
    // Used on the queue, and by the destructor.
    ShareStaging m_staging;
    // Guards the staging folder's beginning, which the program's end may make.
    mutable std::mutex m_stagingMutex;
    std::optional<Result<void, QString>> m_stagingBegun;
    // The program's end cut the request short: the staging folder stays.
    std::atomic<bool> m_cutShort = false;
    mutable std::mutex m_itemsMutex;
    QList<ShareItem> m_shareItems;
    // The request's position of each item.
    QList<int> m_positions;
    QStringList m_refusals;
    // The request's files, set as loading begins, and those that did not
    // reach the library.
    QStringList m_requestFiles;
    QList<SharedFileNotTaken> m_notTaken;
};

} // namespace orvel
