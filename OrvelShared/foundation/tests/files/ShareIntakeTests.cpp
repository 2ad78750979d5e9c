/*
 * Follows shared files from the sender's references to the inbox, the exchange folder that
 * FileStorage names. ShareViewModel loads a request's files into a staging folder and, once the
 * share is confirmed, brings them to the inbox under unique names; ShareIntake runs both steps for
 * a list of paths, and ShareLeftovers takes in what ended runs left staged. The tests use real
 * files in a fresh home, with pipes, links and leases to bring about the hard cases. Outcomes
 * arrive through callbacks, so tests turn the event loop until one has come, then compare the
 * inbox and the staging root.
 */
#include "OrvelShared/foundation/files/FileStorage.h"
#include "OrvelShared/foundation/share/ShareIntake.h"
#include "OrvelShared/foundation/share/ShareLeftovers.h"
#include "OrvelShared/foundation/share/ShareStaging.h"
#include "OrvelShared/foundation/tests/services/OutputCapture.h"
#include "OrvelShared/foundation/share/ShareViewModel.h"
#include "Platform/testing/FileTestSupport.h"
#include "Platform/testing/FreshHome.h"
#include "Platform/testing/EventLoop.h"
#include "Platform/testing/ScopedEnvironmentVariable.h"
#include "Platform/testing/SmallFileSystem.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <functional>
#include <thread>

#include <fcntl.h>

#include <sys/stat.h>

namespace orvel {
namespace {

using testing::folderEntries;
using testing::OutputCapture;
using testing::readFile;
using testing::StandardOutputCapture;
using testing::writeFile;

// Counts the calls, so that a test can tell a view told once from one told twice or not at all.
class RecordingView : public ShareView {
public:
    void shareItemsDidLoad() override { ++loadedCalls; }

    int loadedCalls = 0;
};

class ShareIntakeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An extension, a name with a space and a name without any extension: three shapes that
        // the unique names have to cope with.
        writeFile(source("holiday.mov"), "movie bytes");
        writeFile(source("Screen Shot.png"), "picture bytes");
        writeFile(source("README"), "no extension");
    }

    // An empty name gives the folder with its closing slash, to which a test can add a name made
    // at run time.
    static QString source(const char* name) { return testing::homePath() + QStringLiteral("/Desktop/") + QString::fromUtf8(name); }
    static QString inbox() { return FileStorage().sharedStorageLibrary()->toLocalFile(); }
    // The contents of the files waiting in the inbox, sorted.
    static QByteArrayList inboxContents()
    {
        // Sorted by content, since the unique names and the order of listing say nothing about the
        // order of the share; expected lists are written in byte order, "movie bytes" before
        // "picture bytes".
        QByteArrayList contents;
        for (const QUrl& url : FileStorage().sharedStorageFilesURLs())
            contents.append(readFile(url.toLocalFile()));
        std::sort(contents.begin(), contents.end());
        return contents;
    }
    // A request is staged in a folder of its own under this root, with a numbered folder for each
    // file; a running one has a lock file beside it, of the same name with .lock added.
    static QString stagingRoot()
    {
        return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/orvel/share");
    }

    // Begins the request and waits until loading has finished; whether the
    // completion was called.
    bool begin(const std::shared_ptr<ShareViewModel>& model, const std::shared_ptr<ShareRequest>& request)
    {
        bool completed = false;
        // Loading may end after this call has returned, so the event loop turns until the
        // completion has set the flag; false means that the wait ended without it.
        model->handleBeginRequest(request, [&] { completed = true; });
        return orvel::testing::processEventsUntil([&] { return completed; });
    }

    static ShareRequest::Outcome confirm(const std::shared_ptr<ShareViewModel>& model, const std::shared_ptr<ShareRequest>& request)
    {
        std::optional<ShareRequest::Outcome> outcome;
        // Set before the press, so that an outcome given at once is caught too. When none comes,
        // the expectation below fails and the caller gets a default outcome.
        request->setFinishedHandler([&](const ShareRequest::Outcome& finished) { outcome = finished; });
        model->handleSharePressed(request);
        EXPECT_TRUE(orvel::testing::processEventsUntil([&] { return outcome.has_value(); }));
        return outcome.value_or(ShareRequest::Outcome{});
    }

    static QString stagedPath(const std::shared_ptr<ShareViewModel>& model, int index)
    {
        return std::get<ShareItemURL>(model->shareItem(index)).url.toLocalFile();
    }

    const testing::FreshHome m_home;
    // The test is the owner: the model does not keep its view alive, which the test of a view that
    // is gone relies on.
    const std::shared_ptr<RecordingView> m_view = std::make_shared<RecordingView>();
};

TEST_F(ShareIntakeTest, ARequestWithNothingToLoadEndsAtOnceAndSaysWhy)
{
    struct Case {
        const char* what;
        std::function<std::shared_ptr<ShareRequest>()> makeRequest;
        const char* line;
    };
    // The two requests differ in how far they get: the first has no item at all, the second has an
    // item without an attachment, and each ends with its own line.
    const Case cases[] = {
        {"no input items", [] { return std::make_shared<ShareRequest>(QList<ShareInputItem>{}); },
         "Share extension: Input items are not found\n"},
        {"no attachments", [] { return ShareRequest::withFileReferences({}); },
         "Share extension: Item providers are not found\n"},
    };
    for (const Case& empty : cases) {
        SCOPED_TRACE(empty.what);
        const auto model = ShareViewModel::create(m_view);
        const std::shared_ptr<ShareRequest> request = empty.makeRequest();
        bool completionCalled = false;
        StandardOutputCapture output;

        model->handleBeginRequest(request, [&] { completionCalled = true; });
        // A completion that must not come can't be waited for, so the events are processed for a
        // fixed time.
        orvel::testing::processEventsFor(std::chrono::milliseconds(100));

        EXPECT_EQ(output.text(), QString::fromLatin1(empty.line));
        ASSERT_TRUE(request->outcome().has_value());
        EXPECT_FALSE(request->outcome()->failure.has_value());
        // The request is finished without a failure, yet the completion, which tells of finished
        // loading, stays uncalled.
        EXPECT_FALSE(completionCalled);
        EXPECT_EQ(m_view->loadedCalls, 0);
    }
}

TEST_F(ShareIntakeTest, LoadingStagesFilesInOrderAndSkipsText)
{
    const auto model = ShareViewModel::create(m_view);
    // A reference may be a plain path or the text of a file URL. The snippet in the middle is
    // passed over and leaves no gap: of providers 0, 1 and 2, the files become items 0 and 1.
    const auto request = std::make_shared<ShareRequest>(QList<ShareInputItem>{ShareInputItem{{
        ShareItemProvider::fileReference(source("Screen Shot.png")),
        ShareItemProvider::text(QStringLiteral("a snippet of text")),
        ShareItemProvider::fileReference(QUrl::fromLocalFile(source("holiday.mov")).toString()),
    }}});
    StandardOutputCapture output;

    ASSERT_TRUE(begin(model, request));

    EXPECT_TRUE(output.text().isEmpty()) << output.text().toStdString();
    EXPECT_EQ(m_view->loadedCalls, 1);
    ASSERT_EQ(model->shareItemsCount(), 2);
    EXPECT_EQ(QFileInfo(stagedPath(model, 0)).fileName(), QStringLiteral("Screen Shot.png"));
    EXPECT_EQ(readFile(stagedPath(model, 0)), QByteArray("picture bytes"));
    EXPECT_EQ(QFileInfo(stagedPath(model, 1)).fileName(), QStringLiteral("holiday.mov"));
    EXPECT_TRUE(stagedPath(model, 0).startsWith(stagingRoot()));
    EXPECT_FALSE(request->outcome().has_value());
}

TEST_F(ShareIntakeTest, ItemsThatCannotBeLoadedAreSkippedWithALine)
{
    const auto model = ShareViewModel::create(m_view);
    // Three references, two lines, one item: a web address is not a file, missing.png can't be
    // read, and README loads after both, so one failure does not end the loading.
    const auto request = ShareRequest::withFileReferences({
        QStringLiteral("https://example.com/picture.png"),
        source("missing.png"),
        source("README"),
    });
    StandardOutputCapture output;

    ASSERT_TRUE(begin(model, request));

    const QStringList lines = output.text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << output.text().toStdString();
    EXPECT_EQ(lines.at(0), QStringLiteral("Can't cast item's data to URL"));
    EXPECT_TRUE(lines.at(1).startsWith(QStringLiteral("Share extension: ")));
    EXPECT_TRUE(lines.at(1).contains(QStringLiteral("missing.png")));
    EXPECT_EQ(m_view->loadedCalls, 1);
    ASSERT_EQ(model->shareItemsCount(), 1);
    EXPECT_EQ(readFile(stagedPath(model, 0)), QByteArray("no extension"));
}

TEST_F(ShareIntakeTest, FilesOfTheSameNameAreStagedApart)
{
    writeFile(testing::homePath() + QStringLiteral("/a/shot.png"), "first");
    writeFile(testing::homePath() + QStringLiteral("/b/shot.png"), "second");
    const auto model = ShareViewModel::create(m_view);
    const auto request = ShareRequest::withFileReferences(
        {testing::homePath() + QStringLiteral("/a/shot.png"), testing::homePath() + QStringLiteral("/b/shot.png")});

    ASSERT_TRUE(begin(model, request));

    ASSERT_EQ(model->shareItemsCount(), 2);
    // Both files are called shot.png, so their folders have to differ; in one folder the second
    // copy would clash with the first.
    EXPECT_NE(stagedPath(model, 0), stagedPath(model, 1));
    EXPECT_EQ(readFile(stagedPath(model, 0)), QByteArray("first"));
    EXPECT_EQ(readFile(stagedPath(model, 1)), QByteArray("second"));
}

TEST_F(ShareIntakeTest, ViewThatIsGoneIsNotToldButTheCompletionIs)
{
    auto view = std::make_shared<RecordingView>();
    const auto model = ShareViewModel::create(view);
    view.reset();

    EXPECT_TRUE(begin(model, ShareRequest::withFileReferences({source("holiday.mov")})));
    EXPECT_EQ(model->shareItemsCount(), 1);
}

TEST_F(ShareIntakeTest, ConfirmingCopiesIntoTheExchangeFolderUnderUniqueNames)
{
    // Two files share the name holiday.mov, so their unique names must differ within one
    // confirmation, though made moments apart.
    writeFile(testing::homePath() + QStringLiteral("/other/holiday.mov"), "another movie");
    const auto model = ShareViewModel::create(m_view);
    const auto request = ShareRequest::withFileReferences(
        {source("holiday.mov"), testing::homePath() + QStringLiteral("/other/holiday.mov"), source("README")});
    ASSERT_TRUE(begin(model, request));
    // The copies are named by debug lines.
    const orvel::testing::ScopedEnvironmentVariable debugMode("ORVEL_DEBUG", "1");
    StandardOutputCapture output;

    const ShareRequest::Outcome outcome = confirm(model, request);

    EXPECT_FALSE(outcome.failure.has_value());
    const QStringList names = folderEntries(inbox());
    ASSERT_EQ(names.size(), 3) << names.join(QLatin1Char(',')).toStdString();
    const QRegularExpression movieName(QStringLiteral("^holiday_\\d+\\.\\d+\\.mov$"));
    // A name without an extension keeps the dot that would have stood before it, so the copy of
    // README ends in a dot.
    const QRegularExpression plainName(QStringLiteral("^README_\\d+\\.\\d+\\.$"));
    QByteArrayList movies;
    for (const QString& name : names) {
        if (movieName.match(name).hasMatch())
            movies.append(readFile(inbox() + QLatin1Char('/') + name));
        else
            EXPECT_TRUE(plainName.match(name).hasMatch()) << name.toStdString();
    }
    std::sort(movies.begin(), movies.end());
    EXPECT_EQ(movies, (QByteArrayList{"another movie", "movie bytes"}));
    EXPECT_EQ(output.text().count(QStringLiteral("Try to move to file://") + QUrl::fromLocalFile(inbox()).path()), 3)
        << output.text().toStdString();
    // Once the copies are in the inbox, nothing of the request stays staged.
    EXPECT_TRUE(folderEntries(stagingRoot()).isEmpty());
    EXPECT_EQ(FileStorage().sharedStorageFilesURLs().size(), 3);
}

TEST_F(ShareIntakeTest, ConfirmingNeverReplacesAFileInTheExchangeFolder)
{
    // The clock stands still at 12 seconds past 978307200, the moment from which the names count,
    // so both files are stamped 12.0 and holiday_12.0.mov is a name already in use.
    const auto fixedClock = [] { return std::chrono::system_clock::time_point(std::chrono::seconds(978307200 + 12)); };
    writeFile(inbox() + QStringLiteral("/holiday_12.0.mov"), "waiting from before");
    const auto model = ShareViewModel::create(m_view, FileStorage(), UniqueNamesGenerator(fixedClock));
    // The clash is listed first, so the picture's arrival shows that a failed copy does not stop
    // the ones after it.
    const auto request = ShareRequest::withFileReferences({source("holiday.mov"), source("Screen Shot.png")});
    ASSERT_TRUE(begin(model, request));
    // The copies are named by debug lines.
    const orvel::testing::ScopedEnvironmentVariable debugMode("ORVEL_DEBUG", "1");
    StandardOutputCapture output;

    const ShareRequest::Outcome outcome = confirm(model, request);

    ASSERT_TRUE(outcome.failure.has_value());
    EXPECT_TRUE(std::holds_alternative<FileSystemError>(*outcome.failure));
    EXPECT_EQ(readFile(inbox() + QStringLiteral("/holiday_12.0.mov")), QByteArray("waiting from before"));
    EXPECT_EQ(readFile(inbox() + QStringLiteral("/Screen Shot_12.0.png")), QByteArray("picture bytes"));
    EXPECT_EQ(folderEntries(inbox()), (QStringList{QStringLiteral("Screen Shot_12.0.png"), QStringLiteral("holiday_12.0.mov")}));
    EXPECT_TRUE(output.text().contains(QStringLiteral("\nError = ")));
}

TEST_F(ShareIntakeTest, ConfirmingWhatCannotBeSharedCancelsWithItsReasonAndCopiesNothing)
{
    struct Case {
        const char* what;
        FileStorage storage;
        QString file;
        const char* reason;
    };
    // Loading completes in both cases. The first then has no item to share, and the second has one
    // but a storage that gives no shared folder for its group; the refusal comes at the press.
    const Case cases[] = {
        {"nothing loaded", FileStorage(), QStringLiteral("https://example.com/a.png"), "Item's URL is absent"},
        {"outside the application group", FileStorage(QStringLiteral("OTHER.group")), source("holiday.mov"),
         "Can't get shared storage URL"},
    };
    for (const Case& refused : cases) {
        SCOPED_TRACE(refused.what);
        const auto model = ShareViewModel::create(m_view, refused.storage);
        const auto request = ShareRequest::withFileReferences({refused.file});
        ASSERT_TRUE(begin(model, request));

        const ShareRequest::Outcome outcome = confirm(model, request);

        ASSERT_TRUE(outcome.failure.has_value());
        EXPECT_EQ(localizedDescription(*outcome.failure), QString::fromLatin1(refused.reason));
        EXPECT_TRUE(folderEntries(inbox()).isEmpty());
    }
}

TEST_F(ShareIntakeTest, ConfirmingWithoutARequestDoesNothing)
{
    const auto model = ShareViewModel::create(m_view);
    ASSERT_TRUE(begin(model, ShareRequest::withFileReferences({source("holiday.mov")})));

    model->handleSharePressed(nullptr);
    orvel::testing::processEventsFor(std::chrono::milliseconds(100));

    // The inbox does not even exist: neither loading nor a press without a request makes it.
    EXPECT_FALSE(QFileInfo::exists(inbox()));
}

TEST(ShareErrors, MessagesAreFixed)
{
    EXPECT_EQ(localizedDescription(ShareExtensionError::urlToShareIsAbsent), QStringLiteral("Item's URL is absent"));
    EXPECT_EQ(localizedDescription(ShareExtensionError::cantGetSharedStorage), QStringLiteral("Can't get shared storage URL"));
    EXPECT_EQ(localizedDescription(ShareExtensionError::cantGetLocalCachesDirectoryURLs), QStringLiteral("Can't get local storage URL"));
    EXPECT_EQ(localizedDescription(ShareExtensionError::cantGetImageData), QStringLiteral("Can't get image data"));
}

TEST_F(ShareIntakeTest, CommandLineIntakeSharesFilesEndToEnd)
{
    std::optional<ShareRequest::Outcome> outcome;

    // No press is needed here: the intake loads and confirms by itself. One file is named by its
    // path, the other by its URL.
    ShareIntake::share({source("Screen Shot.png"), QUrl::fromLocalFile(source("holiday.mov")).toString()},
                       [&](const ShareRequest::Outcome& finished) { outcome = finished; });

    ASSERT_TRUE(orvel::testing::processEventsUntil([&] { return outcome.has_value(); }));
    EXPECT_FALSE(outcome->failure.has_value());
    const QList<QUrl> waiting = FileStorage().sharedStorageFilesURLs();
    ASSERT_EQ(waiting.size(), 2);
    QByteArrayList contents;
    for (const QUrl& url : waiting)
        contents.append(readFile(url.toLocalFile()));
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (QByteArrayList{"movie bytes", "picture bytes"}));
    // The sender's file is copied, not moved.
    EXPECT_EQ(readFile(source("holiday.mov")), QByteArray("movie bytes"));
}

TEST_F(ShareIntakeTest, CommandLineIntakeSharesOnlyRegularFilesAndNamesTheOthers)
{
    // Nobody writes the pipe: reading it would hold the share queue for ever.
    const QString pipe = source("pipe.png");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString folder = source("folder.png");
    ASSERT_TRUE(QDir().mkpath(folder));
    // A link to a regular file counts as that file, so the movie is shared through it.
    const QString link = source("link.mov");
    ASSERT_TRUE(QFile::link(source("holiday.mov"), link));
    // A pipe, a folder, a device and nothing at all, each refused under the path it was given by.
    // The refused files make the outcome a failure, but the two good ones arrive all the same.
    const QStringList refused{pipe, folder, QStringLiteral("/dev/null"), source("missing.png")};
    std::optional<ShareRequest::Outcome> outcome;
    StandardOutputCapture output;

    ShareIntake::share(QStringList{source("Screen Shot.png"), link} + refused,
                       [&](const ShareRequest::Outcome& finished) { outcome = finished; });

    ASSERT_TRUE(orvel::testing::processEventsUntil([&] { return outcome.has_value(); }));
    ASSERT_TRUE(outcome->failure.has_value());
    const QString reason = localizedDescription(*outcome->failure);
    for (const QString& path : refused) {
        EXPECT_TRUE(reason.contains(QStringLiteral("\"%1\"").arg(path))) << reason.toStdString();
        EXPECT_TRUE(output.text().contains(QStringLiteral("\"%1\"").arg(path))) << output.text().toStdString();
    }
    EXPECT_EQ(inboxContents(), (QByteArrayList{"movie bytes", "picture bytes"}));
}

// The program ends (no turn of the main thread comes any more): the files
// of the shares it took all reach the inbox first, and nothing stays staged.
TEST_F(ShareIntakeTest, TheEndOfTheProgramWaitsUntilEveryShareReachedTheInbox)
{
    QStringList files;
    for (int number = 0; number < 50; ++number) {
        files.append(source("beach %1.png").arg(number));
        writeFile(files.constLast(), QByteArray("picture ") + QByteArray::number(number));
    }

    // Two requests of 25 files, handed over without a turn of the event loop between or after, so
    // the work may not depend on the main thread's events.
    ShareIntake::share(files.mid(0, 25), {});
    ShareIntake::share(files.mid(25), {});
    // The deadline lies far beyond the work, so the call is expected to return because both shares
    // are done. The checks follow at once, with no further waiting.
    ShareIntake::finishBeforeQuit(std::chrono::steady_clock::now() + std::chrono::minutes(10));

    EXPECT_EQ(FileStorage().sharedStorageFilesURLs().size(), files.size());
    EXPECT_TRUE(folderEntries(stagingRoot()).isEmpty()) << folderEntries(stagingRoot()).join(u' ').toStdString();
}

// Holds every reader of a file at its opening (a write lease), as a slow or
// stuck disk would, until released; tells when a reader has come.
class HeldFile {
public:
    explicit HeldFile(const QString& path)
        : m_descriptor(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC)),
          // The lease's holder is told of each reader by SIGIO, whose default ends the process.
          m_previousHandler(std::signal(SIGIO, SIG_IGN))
    {
        // The signal is ignored before the lease is taken, since a reader may come the moment it
        // holds. Linux grants a write lease only while nobody else has the file open; when it is
        // refused, isHeld() is false and the test stops there.
        m_held = m_descriptor >= 0 && ::fcntl(m_descriptor, F_SETLEASE, F_WRLCK) == 0;
    }
    ~HeldFile()
    {
        release();
        // Restored after the release: until then a reader could still raise the signal.
        std::signal(SIGIO, m_previousHandler);
    }
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;

    bool isHeld() const { return m_held; }
    // A reader waits at the opening: the lease is being broken.
    bool readerWaits() const { return ::fcntl(m_descriptor, F_GETLEASE) != F_WRLCK; }
    // Giving up the lease lets the waiting reader go on. The descriptor becomes -1, so a second
    // call, such as the destructor's after a test's own, does nothing.
    void release()
    {
        if (m_descriptor < 0)
            return;
        ::fcntl(m_descriptor, F_SETLEASE, F_UNLCK);
        ::close(m_descriptor);
        m_descriptor = -1;
    }

private:
    int m_descriptor;
    void (*m_previousHandler)(int);
    bool m_held = false;
};

// The program's end waits no longer than its deadline: the intake stops
// after the file it is copying when the stop comes, and that file and those
// before it are kept staged, whole; the next start takes them in and names the
// files that never got there, and the request failed.
TEST_F(ShareIntakeTest, AnEndPastTheBoundStopsAfterTheFileUnderWayAndTheNextStartTakesInWhatWasStaged)
{
    QStringList files;
    for (int number = 0; number < 20; ++number) {
        files.append(source("beach %1.png").arg(number));
        writeFile(files.constLast(), QByteArray("picture ") + QByteArray::number(number));
    }
    // With the second file held, the first is already copied when the stop comes and 18 are still
    // to begin.
    HeldFile held(files.at(1));
    ASSERT_TRUE(held.isHeld()) << std::strerror(errno);
    std::optional<ShareRequest::Outcome> outcome;
    const OutputCapture output(STDOUT_FILENO);

    ShareIntake::share(files, [&](const ShareRequest::Outcome& finished) { outcome = finished; });
    // The second file's copy is under way, held at its opening.
    ASSERT_TRUE(orvel::testing::processEventsUntil([&] { return held.readerWaits(); }));
    // The call waits for the copy under way, so it needs a thread of its own: this one has to
    // release the file. The deadline is the present moment, already past when the intake compares
    // it.
    std::thread end([] { ShareIntake::finishBeforeQuit(std::chrono::steady_clock::now()); });
    const bool stopCame = orvel::testing::processEventsUntil(
        [&] { return output.text().contains("the intake stops after the file it is on"); });
    // Released after the stop was said; sooner, the copying might run on into the third file. Both
    // release and join come before the assertion, whose early return would destroy a thread not
    // yet joined and so end the process.
    held.release();
    end.join();
    ASSERT_TRUE(stopCame) << output.text().toStdString();

    ASSERT_TRUE(orvel::testing::processEventsUntil([&] { return outcome.has_value(); }));
    EXPECT_TRUE(outcome->failure.has_value());
    // As at the next start.
    std::optional<QStringList> notTakenIn;
    ShareIntake::takeInLeftovers([&](const ShareLeftovers::Report& report) { notTakenIn = report.notTakenIn; });
    ASSERT_TRUE(orvel::testing::processEventsUntil([&] { return notTakenIn.has_value(); }));

    // Files 0 and 1 were staged whole and get in; the 18 from index 2 on are named.
    EXPECT_EQ(*notTakenIn, files.mid(2));
    EXPECT_EQ(inboxContents(), (QByteArrayList{"picture 0", "picture 1"}));
    EXPECT_TRUE(folderEntries(stagingRoot()).isEmpty()) << folderEntries(stagingRoot()).join(u' ').toStdString();
}

// What runs that ended left staged: a folder a running program holds stays as
// it is; from a left one the whole copies go to the inbox, the files of its
// request that never got there (a copy cut short, one never begun) are named
// and the folder goes; one without a request (an older version's) still has
// its copies taken in.
TEST_F(ShareIntakeTest, TheNextStartTakesInLeftStagedCopiesAndNamesTheRestButLeavesARunningOnesAlone)
{
    // Held by this object for the whole test, which is how a start tells it from the folders that
    // ended runs left.
    ShareStaging running;
    ASSERT_TRUE(running.begin({source("holiday.mov")}));
    writeFile(running.itemFolder(0) + QStringLiteral("/holiday.mov"), "movie bytes");

    const QString left = stagingRoot() + QStringLiteral("/left");
    // The place in this list is the number of the file's folder: a.png is 0 and d.png is 3.
    writeFile(left + QStringLiteral("/request"),
              QJsonDocument(QJsonArray{QStringLiteral("/home/ana/a.png"), QStringLiteral("/home/ana/b.png"),
                                       QStringLiteral("/home/ana/c.png"), QStringLiteral("/home/ana/d.png")})
                  .toJson());
    // The first reached the inbox before that run ended; the line after it was cut short.
    writeFile(left + QStringLiteral("/taken"), "0\n3");
    // File 1 has its copy under its own name and counts as whole; the copy of file 2 still has a
    // temporary name, hidden and with a suffix, and does not. The 3 in the taken list lacks its
    // line end, so file 3 is not held to have arrived.
    writeFile(left + QStringLiteral("/1/b.png"), "b whole");
    writeFile(left + QStringLiteral("/2/.c.png.a1B2c3"), "c cut sh");
    const QString older = stagingRoot() + QStringLiteral("/older");
    writeFile(older + QStringLiteral("/0/e.png"), "e whole");

    const QStringList notTakenIn = ShareLeftovers::takeIn(inbox()).notTakenIn;

    // a.png is marked as taken and b.png gets in now, which leaves c.png and d.png.
    EXPECT_EQ(notTakenIn, (QStringList{QStringLiteral("/home/ana/c.png"), QStringLiteral("/home/ana/d.png")}));
    EXPECT_EQ(inboxContents(), (QByteArrayList{"b whole", "e whole"}));
    const QString runningName = QFileInfo(running.folder()).fileName();
    // The left and the older folder are gone; what remains is the running one and its lock file
    // beside it.
    EXPECT_EQ(folderEntries(stagingRoot()), (QStringList{runningName, runningName + QStringLiteral(".lock")}));
    EXPECT_EQ(readFile(running.itemFolder(0) + QStringLiteral("/holiday.mov")), QByteArray("movie bytes"));
}

TEST_F(ShareIntakeTest, CommandLineIntakeReportsAFailure)
{
    std::optional<ShareRequest::Outcome> outcome;

    ShareIntake::share({source("missing.png")}, [&](const ShareRequest::Outcome& finished) { outcome = finished; });

    ASSERT_TRUE(orvel::testing::processEventsUntil([&] { return outcome.has_value(); }));
    ASSERT_TRUE(outcome->failure.has_value());
    // With nothing loaded at all, the reason is the general one for an absent item and does not
    // name the file.
    EXPECT_EQ(localizedDescription(*outcome->failure), QStringLiteral("Item's URL is absent"));
}

} // namespace
} // namespace orvel

namespace orvel {
namespace {

// What lies under the folder, its items' names, modes and contents, reached
// without following a link: to tell that nothing there was touched.
QStringList untouchedTreeOf(const QString& folder)
{
    QStringList tree;
    // Without FollowSymlinks the walk lists a link but does not enter it. Hidden and System bring
    // in dot files, pipes and dangling links, which would be missed otherwise.
    QDirIterator items(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                       QDirIterator::Subdirectories);
    struct stat status {};
    // The folder's own mode comes in too, as ". 40755" for a folder of mode 0755, so a change of
    // its permissions shows.
    if (::lstat(QFile::encodeName(folder).constData(), &status) == 0)
        tree.append(QStringLiteral(". %1").arg(status.st_mode, 0, 8));
    while (items.hasNext()) {
        const QString path = items.next();
        ::lstat(QFile::encodeName(path).constData(), &status);
        // Contents are read for regular files alone: opening a pipe to read would wait for a
        // writer.
        tree.append(QStringLiteral("%1 %2 %3").arg(path).arg(status.st_mode, 0, 8).arg(
            S_ISREG(status.st_mode) ? QString::fromLatin1(readFile(path)) : QString()));
    }
    // The iterator gives no fixed order, and two snapshots are compared as lists.
    tree.sort();
    return tree;
}

// The user's own files, which links in Orvel's share folders lead to.
class ShareLinksTest : public ShareIntakeTest {
protected:
    void SetUp() override
    {
        ShareIntakeTest::SetUp();
        writeFile(scratch() + QStringLiteral("/sub/a"), "the user's a");
        writeFile(scratch() + QStringLiteral("/photo.png"), "the user's photo");
        // A mode that lets others read, unlike a private folder's 0700: a start that tightened the
        // folder behind a link would show in the snapshot, which is therefore taken last.
        ASSERT_EQ(::chmod(QFile::encodeName(scratch()).constData(), 0755), 0);
        m_scratchBefore = untouchedTreeOf(scratch());
    }

    static QString scratch() { return testing::homePath() + QStringLiteral("/scratch"); }
    static void link(const QString& target, const QString& path)
    {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        ASSERT_TRUE(QFile::link(target, path)) << path.toStdString();
    }
    // A left-over staging folder of a run that ended, asking for the file.
    static void leaveStaging(const QString& name, const QString& file)
    {
        writeFile(stagingRoot() + QLatin1Char('/') + name + QStringLiteral("/request"),
                  QJsonDocument(QJsonArray{file}).toJson());
    }

    QStringList m_scratchBefore;
};

// Whatever link lies in the staging or as the inbox, a start moves, deletes,
// copies, makes and opens nothing where it leads, start after start, and says
// what it left alone.
TEST_F(ShareLinksTest, TheNextStartFollowsNoLinkInItsShareFoldersAndSaysWhatItLeftAlone)
{
    // The first four cases put the link one step further in each time: the root, a request's
    // folder, a file's folder, the file; then come the lock and the inbox. The dangling lock leads
    // to a file that does not exist: opening it to create the lock would make made.lock among the
    // user's files, and the snapshot would show it.
    const struct {
        const char* what;
        std::function<void()> arrange;
        // The path of the item that is said to be left alone.
        QString leftAlone;
    } cases[] = {
        {"the staging root", [] { link(scratch(), stagingRoot()); }, stagingRoot()},
        {"a staging folder", [] { link(scratch(), stagingRoot() + QStringLiteral("/0c6b2a1e")); },
         stagingRoot() + QStringLiteral("/0c6b2a1e")},
        {"an item folder",
         [] {
             leaveStaging(QStringLiteral("left"), QStringLiteral("/home/ana/a.png"));
             link(scratch(), stagingRoot() + QStringLiteral("/left/0"));
         },
         stagingRoot() + QStringLiteral("/left/0")},
        {"a staged file",
         [] {
             leaveStaging(QStringLiteral("left"), QStringLiteral("/home/ana/photo.png"));
             link(scratch() + QStringLiteral("/photo.png"), stagingRoot() + QStringLiteral("/left/0/photo.png"));
         },
         stagingRoot() + QStringLiteral("/left/0/photo.png")},
        {"a dangling lock",
         [] {
             leaveStaging(QStringLiteral("left"), QStringLiteral("/home/ana/a.png"));
             link(scratch() + QStringLiteral("/made.lock"), stagingRoot() + QStringLiteral("/left.lock"));
         },
         stagingRoot() + QStringLiteral("/left.lock")},
        {"the inbox", [] { link(scratch(), inbox()); }, inbox()},
    };
    for (const auto& linked : cases) {
        SCOPED_TRACE(linked.what);
        // A link itself goes, never what it leads to.
        for (const QString& own : {stagingRoot(), inbox()}) {
            // The removal of the link has to be tried first: removeRecursively() on a link would
            // empty the folder it leads to. For a real folder remove() fails, and the folder goes
            // as a whole.
            if (!QFile::remove(own))
                QDir(own).removeRecursively();
        }
        linked.arrange();

        // The second start has to find the same: the first may not have cleared the link away or
        // moved past it.
        for (int start = 0; start < 2; ++start) {
            const ShareLeftovers::Report report = ShareLeftovers::takeIn(inbox());

            EXPECT_EQ(untouchedTreeOf(scratch()), m_scratchBefore);
            EXPECT_TRUE(report.notTakenIn.isEmpty()) << report.notTakenIn.join(u' ').toStdString();
            ASSERT_EQ(report.leftAlone.size(), 1) << report.leftAlone.join(u' ').toStdString();
            EXPECT_TRUE(report.leftAlone.first().startsWith(QStringLiteral("\"%1\": ").arg(linked.leftAlone)))
                << report.leftAlone.first().toStdString();
            EXPECT_TRUE(report.leftAlone.first().contains(QStringLiteral("link"))) << report.leftAlone.first().toStdString();
        }
        EXPECT_TRUE(FileStorage().sharedStorageFilesURLs().isEmpty());
        EXPECT_TRUE(QFileInfo(linked.leftAlone).isSymLink());
    }
}

// A share made while a link lies as the staging root or the inbox fails,
// saying why for each file, and puts nothing where the link leads.
TEST_F(ShareLinksTest, AShareThroughALinkInItsFoldersFailsNamingEachFileAndTouchesNothingThere)
{
    const struct {
        const char* what;
        QString linkPath;
    } cases[] = {
        {"the staging root", stagingRoot()},
        {"the inbox", inbox()},
    };
    for (const auto& linked : cases) {
        SCOPED_TRACE(linked.what);
        link(scratch(), linked.linkPath);
        std::optional<ShareRequest::Outcome> outcome;

        ShareIntake::share({source("holiday.mov"), source("README")},
                           [&](const ShareRequest::Outcome& finished) { outcome = finished; });

        ASSERT_TRUE(orvel::testing::processEventsUntil([&] { return outcome.has_value(); }));
        ASSERT_TRUE(outcome->failure.has_value());
        ASSERT_EQ(outcome->notTaken.size(), 2);
        EXPECT_EQ(outcome->notTaken.at(0).file, source("holiday.mov"));
        EXPECT_EQ(outcome->notTaken.at(1).file, source("README"));
        EXPECT_TRUE(outcome->notTaken.at(0).reason.contains(QStringLiteral("link"))) << outcome->notTaken.at(0).reason.toStdString();
        EXPECT_EQ(untouchedTreeOf(scratch()), m_scratchBefore);
        // Taken away again, or the inbox case would meet the staging root's link as well.
        ASSERT_TRUE(QFile::remove(linked.linkPath));
    }
}

// A user who keeps caches elsewhere puts a link at Orvel's cache folder:
// that is the user's arrangement, as the same link at the data folder is.
// Shares are staged behind it as usual, the folder it leads to keeps its
// mode, and a start finds nothing to tell.
TEST_F(ShareLinksTest, OrvelsCacheFolderAsALinkIsTheUsersArrangementAndSharesGoThrough)
{
    const QString cacheFolder = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/orvel");
    QDir(cacheFolder).removeRecursively();
    const QString elsewhere = testing::homePath() + QStringLiteral("/caches/orvel");
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    ASSERT_EQ(::chmod(QFile::encodeName(elsewhere).constData(), 0755), 0);
    // The link stands one level above the staging root, and that level decides: a link at the root
    // itself makes a share fail.
    link(elsewhere, cacheFolder);
    std::optional<ShareRequest::Outcome> outcome;

    ShareIntake::share({source("holiday.mov")}, [&](const ShareRequest::Outcome& finished) { outcome = finished; });

    ASSERT_TRUE(orvel::testing::processEventsUntil([&] { return outcome.has_value(); }));
    // The description is worked out only when the expectation fails, so an empty failure is not
    // read.
    EXPECT_FALSE(outcome->failure.has_value()) << localizedDescription(*outcome->failure).toStdString();
    EXPECT_EQ(inboxContents(), QByteArrayList{"movie bytes"});
    const ShareLeftovers::Report report = ShareLeftovers::takeIn(inbox());
    EXPECT_TRUE(report.leftAlone.isEmpty()) << report.leftAlone.join(u' ').toStdString();
    EXPECT_TRUE(QFileInfo(cacheFolder).isSymLink());
    EXPECT_EQ(testing::permissionBits(elsewhere), 0755);
}

// A staged file that is also a file of the user's elsewhere (a hard link
// made to it) is left alone, start after start, and said: the user's file
// never goes into the library.
TEST_F(ShareLinksTest, AStagedFileWithOtherLinksIsLeftAloneAndSaid)
{
    leaveStaging(QStringLiteral("left"), QStringLiteral("/home/ana/photo.png"));
    const QString staged = stagingRoot() + QStringLiteral("/left/0/photo.png");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(staged).path()));
    // A hard link is a regular file to lstat() and can't be told by its kind; what gives it away
    // is its count of links, here 2.
    ASSERT_EQ(::link(QFile::encodeName(scratch() + QStringLiteral("/photo.png")).constData(), QFile::encodeName(staged).constData()), 0);

    for (int start = 0; start < 2; ++start) {
        const ShareLeftovers::Report report = ShareLeftovers::takeIn(inbox());

        ASSERT_EQ(report.leftAlone.size(), 1) << report.leftAlone.join(u' ').toStdString();
        EXPECT_TRUE(report.leftAlone.first().startsWith(QStringLiteral("\"%1\": ").arg(staged))) << report.leftAlone.first().toStdString();
        EXPECT_TRUE(report.leftAlone.first().contains(QStringLiteral("other links"))) << report.leftAlone.first().toStdString();
        EXPECT_TRUE(FileStorage().sharedStorageFilesURLs().isEmpty());
        EXPECT_EQ(untouchedTreeOf(scratch()), m_scratchBefore);
    }
}

// While a start takes in 300 left-overs, another program exchanges each
// one's item folder with a link to the user's folder, again and again: the
// staged files are moved through the folders as they were opened, so the
// user's files stay where they are and only staged copies reach the inbox.
TEST_F(ShareLinksTest, ItemFoldersExchangedWithLinksWhileTakenInMoveNothingOfTheUsers)
{
    constexpr int leftOvers = 300;
    QList<QPair<QByteArray, QByteArray>> exchanged;
    for (int left = 0; left < leftOvers; ++left) {
        const QString folder = stagingRoot() + QStringLiteral("/left-%1").arg(left);
        leaveStaging(QStringLiteral("left-%1").arg(left), QStringLiteral("/home/ana/photo.png"));
        writeFile(folder + QStringLiteral("/0/photo.png"), "staged copy");
        // The link waits beside the folder 0 under the name swap, and the exchanger makes the two
        // trade names.
        link(scratch(), folder + QStringLiteral("/swap"));
        exchanged.append({QFile::encodeName(folder + QStringLiteral("/0")), QFile::encodeName(folder + QStringLiteral("/swap"))});
    }
    std::atomic<bool> takingIn = true;
    // RENAME_EXCHANGE swaps two names in one step. While both are there, the name 0 leads to the
    // user's folder after an odd number of rounds and to the staged copy after an even number, so
    // a path looked up twice can give two different folders.
    std::thread exchanger([&] {
        while (takingIn) {
            for (const auto& [item, swap] : std::as_const(exchanged))
                ::renameat2(AT_FDCWD, item.constData(), AT_FDCWD, swap.constData(), RENAME_EXCHANGE);
        }
    });

    ShareLeftovers::takeIn(inbox());
    takingIn = false;
    exchanger.join();

    EXPECT_EQ(untouchedTreeOf(scratch()), m_scratchBefore);
    const QByteArrayList arrived = inboxContents();
    // How many arrive depends on the timing, since a folder met as a link is left alone; what
    // counts is that each file that did arrive is a staged copy.
    EXPECT_EQ(arrived.count("staged copy"), arrived.size());
}

// A left-over's list that is a pipe or a link to an endless device is left
// alone at once: the whole copies are taken in, the list is said, and a later
// share still arrives.
TEST_F(ShareIntakeTest, ADamagedListOfALeftOverIsLeftAloneAndHoldsNoLaterShare)
{
    const struct {
        const char* what;
        std::function<void(const QString& path)> make;
        const char* said;
    } cases[] = {
        {"a pipe", [](const QString& path) { ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0); },
         "it is a pipe, not a file"},
        {"a link to an endless device", [](const QString& path) { ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path)); },
         "it is a link, not a file"},
    };
    for (const auto& damaged : cases) {
        // Four runs: each damage on each of the two lists. The good request is written first and
        // then the chosen list is replaced; for the taken list there is nothing to remove, and the
        // request stays readable.
        for (const char* list : {"taken", "request"}) {
            SCOPED_TRACE(std::string(damaged.what) + " as " + list);
            QDir(inbox()).removeRecursively();
            const QString left = stagingRoot() + QStringLiteral("/left");
            writeFile(left + QStringLiteral("/request"), QJsonDocument(QJsonArray{source("holiday.mov")}).toJson());
            writeFile(left + QStringLiteral("/0/holiday.mov"), "movie bytes");
            QFile::remove(left + QLatin1Char('/') + QLatin1String(list));
            damaged.make(left + QLatin1Char('/') + QLatin1String(list));
            std::optional<ShareLeftovers::Report> report;
            std::optional<ShareRequest::Outcome> outcome;

            // Queued ahead of the share, so a start stuck on the pipe or on the endless device
            // would keep the share from arriving at all. It is also why the report must be there
            // once the outcome is.
            ShareIntake::takeInLeftovers([&](const ShareLeftovers::Report& told) { report = told; });
            ShareIntake::share({source("Screen Shot.png")}, [&](const ShareRequest::Outcome& finished) { outcome = finished; });

            ASSERT_TRUE(orvel::testing::processEventsUntil([&] { return outcome.has_value(); }));
            EXPECT_FALSE(outcome->failure.has_value());
            ASSERT_TRUE(report.has_value());
            EXPECT_EQ(report->leftAlone,
                      QStringList{QStringLiteral("\"%1/%2\": %3").arg(left, QLatin1String(list), QLatin1String(damaged.said))});
            // The staged movie gets in even when the request that names it can't be read.
            EXPECT_EQ(inboxContents(), (QByteArrayList{"movie bytes", "picture bytes"}));
            // Cleared for the next run, which would otherwise find this run's damaged list as
            // well.
            QDir(left).removeRecursively();
        }
    }
}

// What can't be staged is named with its own reason: the system's for a full
// disk (a small file system over the staging), and what the item is instead
// of a file; the rest arrives, a name as long as the file system holds too.
TEST_F(ShareIntakeTest, EveryFileThatDoesNotReachTheLibraryIsNamedWithItsReason)
{
    // 251 letters and the 4 of the extension make 255, the most that common Linux file systems
    // allow for a name. The number added for uniqueness and the suffix of a temporary copy both
    // need room, so neither can simply be appended.
    const QString longName = QString(251, QLatin1Char('n')) + QStringLiteral(".png");
    writeFile(source("") + longName, "long name");
    const QString pipe = source("pipe.png");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    ASSERT_TRUE(QDir().mkpath(source("folder.png")));
    ASSERT_TRUE(QFile::link(source("gone.png"), source("dangling.png")));
    std::optional<ShareRequest::Outcome> outcome;

    ShareIntake::share({pipe, source("") + longName, source("folder.png"), source("dangling.png"), source("README")},
                       [&](const ShareRequest::Outcome& finished) { outcome = finished; });

    ASSERT_TRUE(orvel::testing::processEventsUntil([&] { return outcome.has_value(); }));
    ASSERT_TRUE(outcome->failure.has_value());
    // In the order of the request, without the two files that arrived. The folder and the dangling
    // link carry the system's own words, taken from strerror() so that the test holds whatever the
    // language.
    const QList<SharedFileNotTaken> expected{
        {pipe, QStringLiteral("it isn't a regular file")},
        {source("folder.png"), QString::fromLocal8Bit(std::strerror(EISDIR))},
        {source("dangling.png"), QString::fromLocal8Bit(std::strerror(ENOENT))},
    };
    EXPECT_EQ(outcome->notTaken, expected);
    EXPECT_EQ(inboxContents(), (QByteArrayList{"long name", "no extension"}));
}

TEST_F(ShareIntakeTest, OnAFullDiskTheFilesThatDidNotFitAreNamedAsSuch)
{
    // Made first, since the small disk is mounted over it.
    ASSERT_TRUE(QDir().mkpath(stagingRoot()));
    const testing::SmallFileSystem disk(stagingRoot(), 1024);
    // Mounting can be refused where the test runs; the test is then skipped, not failed.
    if (!disk.isMounted())
        GTEST_SKIP() << disk.refusal().toStdString();
    QStringList files;
    // Three files of 614400 bytes, 1843200 in all, against a disk meant to be too small for them
    // together. How many get through is left open: arrivals and named files must add up to three,
    // with at least one named.
    for (const char* name : {"a.png", "b.png", "c.png"}) {
        files.append(source(name));
        writeFile(files.constLast(), QByteArray(600 * 1024, 'p'));
    }
    std::optional<ShareRequest::Outcome> outcome;

    ShareIntake::share(files, [&](const ShareRequest::Outcome& finished) { outcome = finished; });

    ASSERT_TRUE(orvel::testing::processEventsUntil([&] { return outcome.has_value(); }));
    ASSERT_TRUE(outcome->failure.has_value());
    const qsizetype arrived = FileStorage().sharedStorageFilesURLs().size();
    EXPECT_EQ(arrived + outcome->notTaken.size(), files.size());
    EXPECT_GE(outcome->notTaken.size(), 1);
    for (const SharedFileNotTaken& file : outcome->notTaken) {
        EXPECT_TRUE(files.contains(file.file)) << file.file.toStdString();
        EXPECT_EQ(file.reason, QStringLiteral("The disk is full"));
    }
}

// A request still waiting behind a copy held when the end's bound comes is
// noted at once, with its files, before the queue reaches it: a process
// ended at its deadline then still leaves them for the next start to name.
TEST_F(ShareIntakeTest, ARequestWaitingBehindAHeldCopyAtTheEndsBoundIsNotedForTheNextStartAtOnce)
{
    writeFile(source("first.png"), "first");
    // The single file of the first request is held, so the second has not been started when the
    // end comes.
    HeldFile held(source("first.png"));
    ASSERT_TRUE(held.isHeld()) << std::strerror(errno);
    const QStringList waiting{source("holiday.mov"), source("README")};
    const OutputCapture output(STDOUT_FILENO);

    ShareIntake::share({source("first.png")}, {});
    ShareIntake::share(waiting, {});
    ASSERT_TRUE(orvel::testing::processEventsUntil([&] { return held.readerWaits(); }));
    // The deadline passes at once, while the copy waits for the release below; the note must
    // therefore be written without waiting for the queue.
    std::thread end([] { ShareIntake::finishBeforeQuit(std::chrono::steady_clock::now()); });
    const bool noted = orvel::testing::processEventsUntil([&] {
        return output.text().contains(QStringLiteral("Orvel ended before it took in \"%1\", \"%2\"").arg(waiting.at(0), waiting.at(1)).toUtf8());
    });
    // The next start's view while the copy is still held, as after a kill at the deadline.
    QStringList listed;
    // Reads the request lists as a new process would find them on disk. It comes before the
    // release, for afterwards the queue could have reached the second request.
    for (const QString& folder : QDir(stagingRoot()).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        for (const QJsonValue& file : QJsonDocument::fromJson(readFile(stagingRoot() + QLatin1Char('/') + folder + QStringLiteral("/request"))).array())
            listed.append(file.toString());
    }
    held.release();
    end.join();

    ASSERT_TRUE(noted) << output.text().toStdString();
    EXPECT_TRUE(listed.contains(waiting.at(0)) && listed.contains(waiting.at(1))) << listed.join(u' ').toStdString();
    const ShareLeftovers::Report report = ShareLeftovers::takeIn(inbox());
    // The held file is not named: its copy went through once it was released.
    EXPECT_EQ(report.notTakenIn, waiting);
}

} // namespace
} // namespace orvel
