/*
 * Tests the store that lists the library folder, watches it and publishes its contents, on a real
 * file system. The fixture collects the published pictures in a list on the main thread; a test
 * changes the folder through Qt, commands or the store and runs the event loop until the last
 * picture matches. Other tests follow deletion, share states, cloud requests and folders that
 * can't be made or written in. Folders and settings wanted from the start are prepared before
 * subscribe(), which resolves the store.
 */
#include "app/library/tests/LibraryTestSupport.h"

#include "OrvelShared/foundation/captures/Screenshot.h"
#include "OrvelShared/foundation/strings/Strings.h"
#include "Platform/reactive/Subject.h"
#include "Platform/testing/OrdinaryUser.h"
#include "Platform/testing/SmallFileSystem.h"

#include <QDirIterator>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <sys/stat.h>
#include <unistd.h>

namespace orvel {
namespace {

using testing::LibraryServices;
using testing::fileIn;
using testing::processEventsUntil;
using Kind = ScreenCaptureUpdateType::Kind;

QUrl url(const QString& path)
{
    return QUrl::fromLocalFile(path);
}

// A set, since the order in which the store lists entries isn't part of the checks.
QSet<QUrl> urls(const QString& folder, const QStringList& names)
{
    QSet<QUrl> set;
    for (const QString& name : names)
        set.insert(url(fileIn(folder, name)));
    return set;
}

// Runs a command as another program would, with its own arguments.
void run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // Blocks until the command has ended, so its change is on disk before the test waits for the
    // store to notice it.
    ASSERT_TRUE(process.waitForFinished());
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().constData();
}

// Every picture the store publishes, as a subscriber on the main thread sees it.
class ScreenCaptureStoreTest : public ::testing::Test {
protected:
    void subscribe()
    {
        // The store is resolved here and not in the constructor, so a test can first write files,
        // change settings or lock the folder.
        m_store = m_services.store();
        m_subscriptions += m_store->screenCaptureURLsGroupPublisher().sink([this](const ScreenCaptureURLsGroup& group) {
            EXPECT_TRUE(MainQueue::isMainThread());
            m_pictures.append(group);
        });
    }

    // Subscribes and waits for the first listing, which follows the initial empty picture.
    void subscribeAndList()
    {
        subscribe();
        ASSERT_TRUE(processEventsUntil([&] { return m_pictures.size() == 2; }));
    }

    // Waits for a picture that holds exactly these entries of the folder.
    bool waitForEntries(const QString& folder, const QStringList& names)
    {
        // Only the last picture counts, as one change may reach the test in several pictures.
        // Equality also rules out extra entries, so at the moment of the match hidden or ignored
        // files are absent.
        const QSet<QUrl> expected = urls(folder, names);
        return processEventsUntil([&] { return !m_pictures.isEmpty() && m_pictures.last().urls == expected; });
    }

    // Needs at least one published picture: last() must not be called on an empty list.
    const ScreenCaptureURLsGroup& latest() const { return m_pictures.last(); }

    // The order matters: the services set up the fresh home before m_library is worked out from
    // it, and the subscriptions, declared last, end first, while the list their callback fills
    // still exists.
    LibraryServices m_services;
    // Stays the default folder even when a test points the setting elsewhere.
    const QString m_library = LibraryServices::libraryFolder();
    std::shared_ptr<ScreenCaptureStoreService> m_store;
    QList<ScreenCaptureURLsGroup> m_pictures;
    CancellableSet m_subscriptions;
};

TEST_F(ScreenCaptureStoreTest, StartsByCreatingTheFoldersAndPublishingAnEmptyLibrary)
{
    // Makes sure that the folder found at the end was made by the store.
    ASSERT_FALSE(QFileInfo::exists(m_library));
    subscribe();

    ASSERT_TRUE(processEventsUntil([&] { return m_pictures.size() == 2; }));
    // The initial picture and the first listing are both empty and both of the kind newItems.
    for (const ScreenCaptureURLsGroup& picture : m_pictures) {
        EXPECT_TRUE(picture.urls.isEmpty());
        EXPECT_EQ(picture.latestUpdate.kind, Kind::newItems);
    }
    EXPECT_TRUE(QFileInfo(m_library).isDir());
    EXPECT_TRUE(QFileInfo(LibraryServices::internalFolder()).isDir());
}

TEST_F(ScreenCaptureStoreTest, ListsFilesAndSubfoldersButNotHiddenEntriesOrTheSubfoldersContents)
{
    testing::writeFile(fileIn(m_library, QStringLiteral("a.png")), "a");
    testing::writeFile(fileIn(m_library, QStringLiteral(".hidden.png")), "h");
    testing::writeFile(fileIn(m_library, QStringLiteral("album/inside.png")), "i");
    // Names a URL spells otherwise, each listed under the URL of its path.
    for (const char* name : {"Screen Shot 100% #2.png", "caf\xc3\xa9 ?.gif"})
        testing::writeFile(fileIn(m_library, QString::fromUtf8(name)), "n");
    subscribe();

    // The names go through QUrl::fromLocalFile, so the percent sign, # and ? count as parts of the
    // path and don't start an escape, a fragment or a query.
    ASSERT_TRUE(waitForEntries(m_library, {QStringLiteral("a.png"), QStringLiteral("album"),
                                           QStringLiteral("Screen Shot 100% #2.png"), QString::fromUtf8("caf\xc3\xa9 ?.gif")}));
    EXPECT_EQ(latest().latestUpdate.kind, Kind::newItems);
}

TEST_F(ScreenCaptureStoreTest, ListsLinksToWhatExistsButNotDanglingLinksOrPipes)
{
    // Cleaned as text, since a path through the library folder couldn't be followed before that
    // folder exists.
    const QString outside = QDir::cleanPath(m_library + QStringLiteral("/../outside"));
    testing::writeFile(fileIn(outside, QStringLiteral("shot.png")), "o");
    ASSERT_TRUE(QDir().mkpath(m_library));
    const auto link = [this](const QString& target, const QString& name) {
        // symlink doesn't ask whether the target exists, so the same helper makes the dangling
        // link too.
        ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(fileIn(m_library, name)).constData()), 0);
    };
    link(fileIn(outside, QStringLiteral("shot.png")), QStringLiteral("linked.png"));
    link(outside, QStringLiteral("linked folder"));
    link(fileIn(outside, QStringLiteral("gone.png")), QStringLiteral("dangling.png"));
    // Opening a pipe for reading normally blocks until a writer comes, so a listed one could hang
    // whoever reads it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fileIn(m_library, QStringLiteral("pipe.png"))).constData(), 0600), 0);
    subscribe();

    EXPECT_TRUE(waitForEntries(m_library, {QStringLiteral("linked.png"), QStringLiteral("linked folder")}))
        << latest().urls.size();
}

TEST_F(ScreenCaptureStoreTest, FilesOtherProgramsCopyInOrRemoveAppearLive)
{
    // The process number keeps test processes that share the temporary folder from using the same
    // file.
    const QString outside = QDir::tempPath() + QStringLiteral("/orvel-outside-%1.png").arg(::getpid());
    testing::writeFile(outside, "made elsewhere");
    subscribeAndList();

    run(QStringLiteral("cp"), {outside, fileIn(m_library, QStringLiteral("one.png"))});
    run(QStringLiteral("cp"), {outside, fileIn(m_library, QStringLiteral(".secret.png"))});
    ASSERT_TRUE(waitForEntries(m_library, {QStringLiteral("one.png")}));
    EXPECT_EQ(latest().latestUpdate.kind, Kind::itemsAddedRemoved);
    EXPECT_TRUE(latest().latestUpdate.added.contains(url(fileIn(m_library, QStringLiteral("one.png")))));

    // A rename inside the folder: the old name must go and the new one come, with no new content
    // written.
    run(QStringLiteral("mv"), {fileIn(m_library, QStringLiteral("one.png")), fileIn(m_library, QStringLiteral("two.png"))});
    ASSERT_TRUE(waitForEntries(m_library, {QStringLiteral("two.png")}));

    run(QStringLiteral("rm"), {fileIn(m_library, QStringLiteral("two.png"))});
    ASSERT_TRUE(waitForEntries(m_library, {}));
    // The last picture names the removal exactly: nothing added, two.png removed.
    EXPECT_EQ(latest().latestUpdate, ScreenCaptureUpdateType::itemsAddedRemoved({}, urls(m_library, {QStringLiteral("two.png")})));
    QFile::remove(outside);
}

TEST_F(ScreenCaptureStoreTest, AFileThatCameAndWentAtOnceIsNotListed)
{
    subscribeAndList();
    const QString brief = fileIn(m_library, QStringLiteral("brief.png"));
    const QString kept = fileIn(m_library, QStringLiteral("kept.png"));

    // All this happens before the event loop runs again, so a report of the brief file may be
    // handled when it is gone already. kept.png comes last and gives the test something certain to
    // wait for.
    testing::writeFile(brief, "b");
    QFile::remove(brief);
    testing::writeFile(kept, "k");

    ASSERT_TRUE(waitForEntries(m_library, {QStringLiteral("kept.png")}));
    // One update may not name the file as added and removed at once. as_const keeps the loop from
    // detaching the list.
    for (const ScreenCaptureURLsGroup& picture : std::as_const(m_pictures))
        EXPECT_FALSE(picture.latestUpdate.added.contains(url(brief)) && picture.latestUpdate.removed.contains(url(brief)));
}

TEST_F(ScreenCaptureStoreTest, FilesWrittenThroughTemporaryOrOpenFilesAreListedUnderTheirNamesOnly)
{
    const QString outside = QDir::tempPath() + QStringLiteral("/orvel-shared-%1.png").arg(::getpid());
    testing::writeFile(outside, "shared from another program");
    // write brings the file in by its own road, and listed is what the library must hold once it
    // is over.
    struct Case {
        const char* road;
        std::function<void(ScreenCaptureStoreService&, const QString& library)> write;
        QStringList listed;
    };
    const std::vector<Case> cases{
        {"a shared file copied in",
         [&](ScreenCaptureStoreService& store, const QString&) { ASSERT_TRUE(store.copyIntoLibrary(url(outside))); },
         {QFileInfo(outside).fileName()}},
        {"a pasted picture written in",
         [](ScreenCaptureStoreService& store, const QString&) {
             ASSERT_TRUE(store.writeIntoLibrary("pasted", QStringLiteral("Pasted.png")));
         },
         {QStringLiteral("Pasted.png")}},
        {"a file removed while another program still writes it",
         [](ScreenCaptureStoreService&, const QString& library) {
             // An open file stays writable after its name is removed, so the close may be reported
             // for a name that no longer exists.
             QFile file(fileIn(library, QStringLiteral("scratch.png")));
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             ASSERT_TRUE(QFile::remove(file.fileName()));
             file.write("written after the removal");
             file.close();
         },
         {}},
    };
    subscribeAndList();
    for (const Case& test : cases) {
        SCOPED_TRACE(test.road);
        // Hidden files are cleared too, so that a temporary file left by one case can't affect the
        // next.
        for (const QString& name : QDir(m_library).entryList(QDir::Files | QDir::Hidden))
            QFile::remove(fileIn(m_library, name));
        // The folder setting is the same; the call and the wait give the next case an empty
        // picture to start from.
        m_store->libraryFolderDidChange();
        ASSERT_TRUE(waitForEntries(m_library, {}));

        test.write(*m_store, m_library);

        EXPECT_TRUE(waitForEntries(m_library, test.listed));
        // Late reports of the writing would add their entries now.
        testing::processEventsFor(std::chrono::milliseconds(400));
        EXPECT_EQ(latest().urls, urls(m_library, test.listed));
    }
    QFile::remove(outside);
}

TEST_F(ScreenCaptureStoreTest, ALibraryFolderRemovedWhileWatchedIsMadeAgainAndStillWatched)
{
    testing::writeFile(fileIn(m_library, QStringLiteral("old.png")), "o");
    subscribe();
    ASSERT_TRUE(waitForEntries(m_library, {QStringLiteral("old.png")}));

    // A watch on a removed directory doesn't carry over to a new one at the same path, so the
    // store has to watch again after making the folder.
    ASSERT_TRUE(QDir(m_library).removeRecursively());
    // The folder and the empty picture are awaited together, so new.png arrives in a folder the
    // store made and not in one that writeFile would make.
    ASSERT_TRUE(processEventsUntil([&] { return QFileInfo(m_library).isDir() && latest().urls.isEmpty(); }));

    testing::writeFile(fileIn(m_library, QStringLiteral("new.png")), "n");
    EXPECT_TRUE(waitForEntries(m_library, {QStringLiteral("new.png")}));
}

TEST_F(ScreenCaptureStoreTest, AChangedLibraryFolderIsAnnouncedListedAndWatchedInstead)
{
    QTemporaryDir chosen;
    testing::writeFile(fileIn(chosen.path(), QStringLiteral("there.png")), "t");
    subscribeAndList();
    int announcements = 0;
    m_subscriptions += m_store->directoryWillChangePublisher().sink([&](const std::monostate&) {
        EXPECT_TRUE(MainQueue::isMainThread());
        // Still the old folder's picture: the announcement comes before the new listing is
        // published.
        EXPECT_EQ(latest().latestUpdate.kind, Kind::newItems);
        ++announcements;
    });

    // The setting is written before the store is told, so the new path is there when it looks.
    m_services.settings->orvelUserFilesDirectory().set(chosen.path());
    m_store->libraryFolderDidChange();

    ASSERT_TRUE(waitForEntries(chosen.path(), {QStringLiteral("there.png")}));
    EXPECT_EQ(latest().latestUpdate.kind, Kind::directoryChanged);
    EXPECT_EQ(announcements, 1);

    // Written first, so that a watch left on the old folder would have its chance to spoil the
    // exact set awaited below.
    testing::writeFile(fileIn(m_library, QStringLiteral("ignored.png")), "i");
    testing::writeFile(fileIn(chosen.path(), QStringLiteral("watched.png")), "w");
    ASSERT_TRUE(waitForEntries(chosen.path(), {QStringLiteral("there.png"), QStringLiteral("watched.png")}));
}

// The parameter is the trash setting: on, deleted files move to the Trash; off, they are removed
// for good.
class TrashTest : public ScreenCaptureStoreTest, public ::testing::WithParamInterface<bool> {
protected:
    static QString trashFolder()
    {
        // The FreeDesktop Trash of the home, which keeps the files under files and their records
        // under info.
        return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash");
    }
};

TEST_P(TrashTest, DeletedCapturesGoToTheTrashOnlyWhenTrashingIsOn)
{
    const bool trashing = GetParam();
    m_services.settings->trashMenuBarItems().set(trashing);
    // second.png is left out, so that its deletion fails between two that succeed.
    for (const QString& name : {QStringLiteral("first.png"), QStringLiteral("third.png")})
        testing::writeFile(fileIn(m_library, name), name.toUtf8());
    subscribe();
    ASSERT_TRUE(waitForEntries(m_library, {QStringLiteral("first.png"), QStringLiteral("third.png")}));

    // The middle one can't be deleted: the others go all the same.
    m_store->deleteItems({url(fileIn(m_library, QStringLiteral("first.png"))), url(fileIn(m_library, QStringLiteral("second.png"))),
                          url(fileIn(m_library, QStringLiteral("third.png")))});

    ASSERT_TRUE(waitForEntries(m_library, {}));
    EXPECT_TRUE(testing::entryNames(m_library).isEmpty());
    // Listing a folder that doesn't exist gives an empty list, so this also works when no Trash
    // was made.
    const QStringList trashed = testing::entryNames(trashFolder() + QStringLiteral("/files"));
    if (!trashing) {
        EXPECT_TRUE(trashed.isEmpty());
        return;
    }
    EXPECT_EQ(trashed, QStringList({QStringLiteral("first.png"), QStringLiteral("third.png")}));
    EXPECT_EQ(testing::readFile(trashFolder() + QStringLiteral("/files/third.png")), "third.png");
    // A .trashinfo file has the INI form with a Trash Info section, so QSettings can read it; Path
    // tells where the file came from.
    const QSettings info(trashFolder() + QStringLiteral("/info/third.png.trashinfo"), QSettings::IniFormat);
    EXPECT_EQ(info.value(QStringLiteral("Trash Info/Path")).toString(), fileIn(m_library, QStringLiteral("third.png")));
    EXPECT_TRUE(info.contains(QStringLiteral("Trash Info/DeletionDate")));
    // The error comes from second.png, which was not written.
    EXPECT_FALSE(m_services.log->errors().isEmpty());
}

// A library that became read-only keeps what the person deleted, and says so
// once for the whole deletion, with the reason.
TEST_P(TrashTest, CapturesThatCannotBeDeletedAreToldOfOnce)
{
    const bool trashing = GetParam();
    m_services.settings->trashMenuBarItems().set(trashing);
    // Stands at the library's path, so the files are written after it is mounted, where they can
    // be seen, and before it turns read-only. Where it can't be mounted, the test is skipped.
    const testing::SmallFileSystem disk(m_library, 256);
    if (!disk.isMounted())
        GTEST_SKIP() << disk.refusal().toStdString();
    const QStringList names{QStringLiteral("first.png"), QStringLiteral("second.png")};
    for (const QString& name : names)
        testing::writeFile(fileIn(m_library, name), name.toUtf8());
    subscribe();
    ASSERT_TRUE(waitForEntries(m_library, names));
    disk.makeReadOnly();

    m_store->deleteItems({url(fileIn(m_library, names.at(0)))});
    // Waiting here settles the order of the two messages, which are compared by position below.
    ASSERT_TRUE(processEventsUntil([&] { return !m_services.alerts->errors.isEmpty(); }));
    m_store->deleteItems({url(fileIn(m_library, names.at(0))), url(fileIn(m_library, names.at(1)))});
    ASSERT_TRUE(processEventsUntil([&] { return m_services.alerts->errors.size() == 2; }));

    const QStringList& told = m_services.alerts->errors;
    // With an empty text for the placeholder, the message is reduced to its fixed beginning; the
    // message for several captures takes their count, 2, first.
    EXPECT_TRUE(told.at(0).startsWith(Strings::text(QStringLiteral("library_cant_delete_capture")).arg(QString())))
        << told.at(0).toStdString();
    EXPECT_TRUE(told.at(0).contains(fileIn(m_library, names.at(0)))) << told.at(0).toStdString();
    EXPECT_TRUE(told.at(1).startsWith(Strings::text(QStringLiteral("library_cant_delete_captures")).arg(2).arg(QString())))
        << told.at(1).toStdString();
    // The read-only reason is compared only for plain removal; for trashing the test asks just for
    // the path.
    if (!trashing)
        EXPECT_TRUE(told.at(0).contains(Strings::text(QStringLiteral("file_error_read_only")))) << told.at(0).toStdString();
    EXPECT_EQ(testing::entryNames(m_library), names);
    EXPECT_EQ(latest().urls, urls(m_library, names));
    // The log has an entry for each failed file of each deletion, 1 + 2 = 3, where the alerts were
    // two.
    EXPECT_EQ(m_services.log->errors().filter(QStringLiteral("Can't delete")).size(), 3);
}

INSTANTIATE_TEST_SUITE_P(Setting, TrashTest, ::testing::Bool(),
                         [](const auto& test) { return test.param ? "trashing" : "removing"; });

TEST_F(ScreenCaptureStoreTest, ShareStatesAndProgressArePublishedOnTheMainThreadWithTheLibrary)
{
    testing::writeFile(fileIn(m_library, QStringLiteral("shot.png")), "s");
    subscribe();
    ASSERT_TRUE(waitForEntries(m_library, {QStringLiteral("shot.png")}));
    QList<ScreenCaptureItemEvent> events;
    m_subscriptions += m_store->itemDidUpdatedPublisher().sink([&](const ScreenCaptureItemEvent& event) {
        EXPECT_TRUE(MainQueue::isMainThread());
        events.append(event);
    });
    const auto inLibrary = std::make_shared<Screenshot>(url(fileIn(m_library, QStringLiteral("shot.png"))));
    const auto elsewhere = std::make_shared<Screenshot>(url(QStringLiteral("/elsewhere/other.png")));

    // Called on another thread to show that the store moves the events to the main one; join()
    // ends the calls before the captured objects are used again.
    std::thread([&] {
        m_store->stateDidChange(inLibrary, ShareState::uploading);
        m_store->progressDidChange(elsewhere, 10485760, 0.25);
    }).join();

    ASSERT_TRUE(processEventsUntil([&] { return events.size() == 2; }));
    EXPECT_EQ(events[0].first.screenCapture, inLibrary);
    EXPECT_EQ(events[0].first.updateType, ScreenCaptureItemUpdateType(ShareState::uploading));
    // The event also carries the entries of the latest picture.
    EXPECT_EQ(events[0].second, latest().urls);
    EXPECT_EQ(events[1].first.screenCapture, elsewhere);
    // 10485760 bytes are 10 MB of 1048576 bytes; a quarter of them is 2621440, or 2.5MB. The
    // capture needn't lie in the library for its progress to be published.
    EXPECT_EQ(events[1].first.updateType, ScreenCaptureItemUpdateType(ProgressText{QStringLiteral("↑ 2.5MB of 10.0MB")}));
}

TEST_F(ScreenCaptureStoreTest, ItemModelsShowTheShareStateAndTheProgressOfUploadsOnly)
{
    const QString uploading = fileIn(m_library, QStringLiteral("uploading.png"));
    const QString uploaded = fileIn(m_library, QStringLiteral("uploaded.mp4"));
    for (const QString& path : {uploading, uploaded})
        testing::writeFile(path, "x");
    m_services.shareStates->states = {{uploading, ShareState::uploading}, {uploaded, ShareState::uploaded}};
    // The uploaded file has a progress as well, so its missing text below comes from its state and
    // not from missing numbers.
    m_services.shareStates->progresses = {{uploading, {10485760, 0.25}}, {uploaded, {10485760, 1.0}}};
    subscribe();
    ASSERT_TRUE(waitForEntries(m_library, {QStringLiteral("uploading.png"), QStringLiteral("uploaded.mp4")}));

    const std::optional<ScreenCaptureItemModel> uploadingModel = m_store->itemModel(url(uploading));
    ASSERT_TRUE(uploadingModel);
    EXPECT_EQ(uploadingModel->state, ShareState::uploading);
    EXPECT_EQ(uploadingModel->progressText, QStringLiteral("↑ 2.5MB of 10.0MB"));
    EXPECT_EQ(uploadingModel->screenCapture->fileURL(), url(uploading));

    const std::optional<ScreenCaptureItemModel> uploadedModel = m_store->itemModel(url(uploaded));
    ASSERT_TRUE(uploadedModel);
    EXPECT_EQ(uploadedModel->state, ShareState::uploaded);
    EXPECT_EQ(uploadedModel->progressText, std::nullopt);

    // No file of this name exists, so there is no model at all rather than one with default
    // values.
    EXPECT_EQ(m_store->itemModel(url(fileIn(m_library, QStringLiteral("absent.png")))), std::nullopt);
}

TEST_F(ScreenCaptureStoreTest, CloudDeletionNeedsTheShareServiceAndHoldsItWeakly)
{
    subscribe();
    const auto capture = std::make_shared<Screenshot>(url(fileIn(m_library, QStringLiteral("shot.png"))));
    // No service is set on the store yet, so this call must pass without effect, as must the last
    // one, made after the service is gone.
    m_store->deleteFromCloud(capture);
    auto shareService = std::make_shared<testing::RecordingShareService>();
    m_store->setShareService(shareService);
    m_store->deleteFromCloud(capture);
    // Copied while the service exists; the reset below releases the test's reference to it.
    const QStringList requests = shareService->requests();
    shareService.reset();
    m_store->deleteFromCloud(capture);

    EXPECT_EQ(requests, QStringList({QStringLiteral("delete ") + capture->fileURL().toLocalFile()}));
}

// So that their share states go, and a later file at the same path starts
// without a link to other content.
TEST_F(ScreenCaptureStoreTest, FilesGoneFromTheFolderAreToldToTheShareService)
{
    testing::writeFile(fileIn(m_library, QStringLiteral("gone.png")), "g");
    testing::writeFile(fileIn(m_library, QStringLiteral("kept.png")), "k");
    const auto shareService = std::make_shared<testing::RecordingShareService>();
    subscribeAndList();
    m_store->setShareService(shareService);
    ASSERT_TRUE(waitForEntries(m_library, {QStringLiteral("gone.png"), QStringLiteral("kept.png")}));

    run(QStringLiteral("rm"), {fileIn(m_library, QStringLiteral("gone.png"))});

    ASSERT_TRUE(processEventsUntil([&] { return !shareService->removed().isEmpty(); }));
    // Exact equality: one removal, and nothing about kept.png.
    EXPECT_EQ(shareService->removed(), QList<QUrl>({url(fileIn(m_library, QStringLiteral("gone.png")))}));
}

TEST_F(ScreenCaptureStoreTest, ALibraryFolderThatCantBeMadeIsReportedAndKeepsTheLastPicture)
{
    // A file stands where the library folder should be.
    testing::writeFile(m_library, "in the way");
    subscribe();

    // This failure is told as an error, without the offer of another folder that an unwritable
    // place gets.
    ASSERT_TRUE(processEventsUntil([&] { return !m_services.alerts->errors.isEmpty(); }));
    EXPECT_TRUE(m_services.alerts->errors.first().contains(m_library)) << qPrintable(m_services.alerts->errors.first());
    EXPECT_TRUE(m_services.alerts->questions.isEmpty());
    EXPECT_EQ(m_services.log->errors().size(), 1);
    // Only the initial empty picture is there: a failed listing publishes nothing over it.
    EXPECT_EQ(m_pictures.size(), 1);
}

TEST_F(ScreenCaptureStoreTest, AnUnwritableLibraryOffersToChooseAnotherFolder)
{
    QTemporaryDir locked;
    // Permissions don't hold the superuser back, so the test acts as an ordinary user. Declared
    // after the locked folder, this object is destroyed before that folder is removed.
    const testing::OrdinaryUser user({QDir::homePath(), locked.path()});
    // The folder can be read and entered but not written in, so Captures can't be made inside it.
    ASSERT_TRUE(QFile::setPermissions(locked.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    const QString library = fileIn(locked.path(), QStringLiteral("Captures"));
    m_services.settings->orvelUserFilesDirectory().set(library);
    subscribe();

    ASSERT_TRUE(processEventsUntil([&] { return !m_services.alerts->questions.isEmpty(); }));
    EXPECT_TRUE(m_services.alerts->questions.first().contains(library));
    EXPECT_TRUE(m_services.alerts->errors.isEmpty());
    // Gives the right to write back before QTemporaryDir removes the folder.
    QFile::setPermissions(locked.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// A library folder that can be read but not written in, made so before the start.
class ReadOnlyLibrary {
public:
    virtual ~ReadOnlyLibrary() = default;
    // Puts the captures in the folder and locks it; false when this user can't.
    virtual bool lock(const QString& library) = 0;
    // Called after lock() returned true: the disk variant uses what lock() made.
    virtual void unlock(const QString& library) = 0;
};

// Kept in one list, so that the files written and the entries expected can't differ.
const QStringList capturesBeforeTheStart{QStringLiteral("first.png"), QStringLiteral("second.mp4")};

void writeCapturesBeforeTheStart(const QString& library)
{
    for (const QString& name : capturesBeforeTheStart)
        testing::writeFile(fileIn(library, name), name.toUtf8());
}

class ReadOnlyDisk final : public ReadOnlyLibrary {
public:
    bool lock(const QString& library) override
    {
        // Mount, write, lock, in this order: captures written before the mount would be hidden
        // under it, and after makeReadOnly() they could not be written.
        m_disk = std::make_unique<testing::SmallFileSystem>(library, 256);
        if (!m_disk->isMounted())
            return false;
        writeCapturesBeforeTheStart(library);
        m_disk->makeReadOnly();
        return true;
    }
    void unlock(const QString&) override { m_disk->makeWritable(); }

private:
    std::unique_ptr<testing::SmallFileSystem> m_disk;
};

class FolderWithoutWritePermission final : public ReadOnlyLibrary {
public:
    bool lock(const QString& library) override
    {
        // The files are written while the folder still has its write permission; the mode 0555 set
        // below leaves reading and entering to all and takes writing away.
        writeCapturesBeforeTheStart(library);
        // The superuser writes in any folder whatever its permissions.
        m_user = std::make_unique<testing::OrdinaryUser>(QStringList{QDir::homePath()});
        return setMode(library, 0555);
    }
    void unlock(const QString& library) override { setMode(library, 0700); }

private:
    // False when chmod fails, which lock() passes on so that the test is skipped.
    static bool setMode(const QString& folder, mode_t mode) { return ::chmod(QFile::encodeName(folder).constData(), mode) == 0; }

    std::unique_ptr<testing::OrdinaryUser> m_user;
};

struct ReadOnlyLibraryCase {
    const char* name;
    // A factory rather than an object: the parameters are built before the fixture and its home
    // exist, and they must be copyable, which a unique_ptr isn't.
    std::function<std::unique_ptr<ReadOnlyLibrary>()> make;
};

class ReadOnlyLibraryTest : public ScreenCaptureStoreTest, public ::testing::WithParamInterface<ReadOnlyLibraryCase> {};

TEST_P(ReadOnlyLibraryTest, IsListedAndWatchedWhileTheAlertOffersAnotherFolderAndAWriteSaysWhyItFailed)
{
    ASSERT_TRUE(QDir().mkpath(m_library));
    // Local to the body, so it is destroyed before the fixture's home and services.
    const std::unique_ptr<ReadOnlyLibrary> locked = GetParam().make();
    if (!locked->lock(m_library))
        GTEST_SKIP() << "this user can't make such a folder here";
    subscribe();

    ASSERT_TRUE(processEventsUntil([&] { return !m_services.alerts->questions.isEmpty(); }));
    EXPECT_TRUE(m_services.alerts->questions.first().contains(m_library));
    EXPECT_TRUE(waitForEntries(m_library, capturesBeforeTheStart));
    const ScreenCaptureStoreService::FileResult written = m_store->writeIntoLibrary("pixels", QStringLiteral("third.png"));
    // The failure comes back as a result and not as an exception, and its message has to name the
    // folder.
    ASSERT_FALSE(written);
    EXPECT_TRUE(written.error().localizedDescription().contains(m_library))
        << qPrintable(written.error().localizedDescription());

    locked->unlock(m_library);
    // The file must show up without a call to the store, so the watch has to stand on a folder
    // that was read-only at the start.
    testing::writeFile(fileIn(m_library, QStringLiteral("third.png")), "t");
    EXPECT_TRUE(waitForEntries(m_library, capturesBeforeTheStart + QStringList{QStringLiteral("third.png")}));
}

INSTANTIATE_TEST_SUITE_P(
    ScreenCaptureStore, ReadOnlyLibraryTest,
    ::testing::Values(ReadOnlyLibraryCase{"onAReadOnlyDisk", [] { return std::make_unique<ReadOnlyDisk>(); }},
                      ReadOnlyLibraryCase{"withoutWritePermission",
                                          [] { return std::make_unique<FolderWithoutWritePermission>(); }}),
    [](const auto& test) { return std::string(test.param.name); });

} // namespace
} // namespace orvel
