/*
 * Exercises the OCR index storage against a real JSON file in a temporary folder, mostly through
 * two layers: an OCRStorage that answers from memory and the OCRDiskStorage beneath it that reads
 * and writes the file. Writes are queued, so a test that inspects the file after a change first
 * calls drain, which queues a load behind them and waits for its answer. Errors go to a recording
 * log that the fixture registers before the test body runs. The later tests change the file from
 * outside, make writes fail, block the file's queue or move a fake clock, to reach states that
 * plain timing would hit only by luck.
 */
#include "app/library/ocr/OCRDiskStorage.h"
#include "app/library/ocr/OCRStorage.h"
#include "app/library/ocr/ProcessQueue.h"
#include "app/library/ocr/tests/OcrTestSupport.h"

#include "Platform/testing/DamagedFiles.h"
#include "Platform/testing/EventLoop.h"
#include "Platform/testing/FileTestSupport.h"

#include <QJsonArray>
#include <QMap>
#include <QScopeGuard>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include <sys/inotify.h>
#include <unistd.h>

using namespace orvel;
using namespace orvel::testing;

namespace {

// The storage over a real index file in the test's own home.
class OCRStorageTest : public ::testing::Test {
protected:
    // The log is registered before the test body makes a storage, so errors reported on the first
    // read already reach m_log.
    void SetUp() override
    {
        ServiceContainer::shared().registerInstance<LogService>(QStringLiteral("logService"), m_log);
        ASSERT_TRUE(m_folder.isValid());
    }
    // The container is shared by the whole process, so a log left in it would carry over into the
    // next test.
    void TearDown() override { ServiceContainer::shared().removeAll(); }

    QString indexPath() const { return m_folder.filePath(QStringLiteral("ocr_menu_items_data.json")); }

    std::shared_ptr<OCRDiskStorage> makeDiskStorage() const
    {
        // A new object over the same path starts without anything an earlier one remembers, so
        // loading through it shows what the file alone holds.
        return std::make_shared<OCRDiskStorage>(QUrl::fromLocalFile(indexPath()));
    }

    // Turns the callback into a blocking call. The completion refers to a promise on this stack
    // frame, and waiting on the future keeps that frame alive until the value is set.
    static OCRDiskStorageService::LoadResult load(OCRDiskStorageService& disk)
    {
        std::promise<OCRDiskStorageService::LoadResult> loaded;
        disk.load([&loaded](const OCRDiskStorageService::LoadResult& result) { loaded.set_value(result); });
        return loaded.get_future().get();
    }

    // Waits until every write queued so far is done.
    static void drain(OCRDiskStorageService& disk) { load(disk); }

    static QJsonArray fileItems(const QString& path)
    {
        // Content that does not parse, or whose top level is no array, gives an empty array here,
        // so a size check fails on it rather than the parse.
        return QJsonDocument::fromJson(readFile(path)).array();
    }

    // GoogleTest makes a new fixture object for every test, and the folder is deleted with it, so
    // no index or set-aside copy is seen by a later test.
    QTemporaryDir m_folder;
    std::shared_ptr<RecordingLog> m_log = std::make_shared<RecordingLog>();
};

// Lookups in an item set pass {} as the text: id and URL identify an item and the text plays no
// part in finding it.
OCRItem item(const QString& id, const QString& path, const QString& text)
{
    return OCRItem{id, QUrl::fromLocalFile(path), text};
}

} // namespace

TEST_F(OCRStorageTest, WritesTheArrayOfItemsAndReadsTextsBackUnchanged)
{
    const auto disk = makeDiskStorage();
    OCRStorage storage(disk);
    // Quotes, a backslash and line breaks have to be escaped in JSON, and the other characters lie
    // outside ASCII, so the text returns unchanged only if writing and reading agree on both.
    const QString text = QStringLiteral("Line \"one\"\nback\\slash — Grüße 漢字\n");
    storage.update(item(QStringLiteral("0cc175b9c0f1b6a831c399e269772661"), QStringLiteral("/pics/Screen Shot.png"), text));
    drain(*disk);

    const QByteArray written = readFile(indexPath());
    // The raw bytes are searched because parsing would hide the spelling: the space must be stored
    // as %20 and the slashes without backslashes.
    EXPECT_TRUE(written.contains(R"("url":"file:///pics/Screen%20Shot.png")")) << written.constData();
    const QJsonArray array = fileItems(indexPath());
    ASSERT_EQ(array.size(), 1);
    EXPECT_EQ(array[0].toObject().keys(),
              (QStringList{QStringLiteral("id"), QStringLiteral("recognizedText"), QStringLiteral("url")}));
    // Qt gives the rights of the current user beside those of the owner, so a file only its owner
    // may read and write shows four flags. A flag for the group or for others would break the
    // equality.
    EXPECT_EQ(QFile::permissions(indexPath()), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                                                   QFileDevice::WriteUser);

    const OCRDiskStorageService::LoadResult reloaded = load(*makeDiskStorage());
    ASSERT_TRUE(reloaded.isSuccess());
    ASSERT_EQ(reloaded.value().size(), 1);
    EXPECT_EQ(reloaded.value().begin()->recognizedText, text);
}

TEST_F(OCRStorageTest, ReadsEscapedSlashesAndKeepsTheFirstOfTwoEqualItems)
{
    // Once \/ is read as /, the first two entries have the same id and URL and count as one item.
    // The third shares only the id, so two items remain of three entries.
    writeFile(indexPath(), R"([{"id":"a1","url":"file:\/\/\/pics\/one.png","recognizedText":"first"},)"
                           R"({"id":"a1","url":"file:///pics/one.png","recognizedText":"second"},)"
                           R"({"id":"a1","url":"file:///elsewhere/one.png","recognizedText":"copy"}])");

    const OCRDiskStorageService::LoadResult result = load(*makeDiskStorage());

    ASSERT_TRUE(result.isSuccess());
    ASSERT_EQ(result.value().size(), 2);
    const auto found = result.value().constFind(item(QStringLiteral("a1"), QStringLiteral("/pics/one.png"), {}));
    ASSERT_NE(found, result.value().constEnd());
    // Both equal entries would satisfy the lookup; the text tells which of them was kept.
    EXPECT_EQ(found->recognizedText, QStringLiteral("first"));
}

namespace {

// Serves two suites: in one the content is the whole index file, in the other a single element
// placed in an otherwise good array.
struct BrokenIndex {
    // Becomes the last part of the test's name, so it may hold only characters GoogleTest accepts
    // there, which excludes spaces.
    const char* name;
    QByteArray content;
};

class OCRStorageBrokenIndex : public OCRStorageTest, public ::testing::WithParamInterface<BrokenIndex> {};

} // namespace

TEST_P(OCRStorageBrokenIndex, IsSetAsideAndReportedAndReadsAsNoItems)
{
    writeFile(indexPath(), GetParam().content);
    const auto disk = makeDiskStorage();
    OCRStorage storage(disk);

    // Asking for the items is what makes the storage read the file, so this call has to come
    // before the checks on what became of it.
    EXPECT_TRUE(storage.items().isEmpty());
    EXPECT_FALSE(QFile::exists(indexPath()));
    // The set-aside copy must match byte for byte, so that whatever was in the damaged file can
    // still be recovered by hand.
    EXPECT_EQ(asideCopies(indexPath()), QList<QByteArray>{GetParam().content});
    ASSERT_EQ(m_log->errors().size(), 1);
    EXPECT_TRUE(m_log->errors().first().contains(QStringLiteral(".corrupt")));
}

// The first content stops in the middle of a key and is no JSON at all; the second parses, but its
// top level is an object. Both count as a broken index.
INSTANTIATE_TEST_SUITE_P(
    Contents, OCRStorageBrokenIndex,
    ::testing::Values(BrokenIndex{"TruncatedWrite", R"([{"id":"a1","url":"file:///p.png","recogn)"},
                      BrokenIndex{"NotAnArray", R"({"id":"a1"})"}),
    [](const ::testing::TestParamInfo<BrokenIndex>& sample) { return std::string(sample.param.name); });

namespace {

class OCRStorageBadEntry : public OCRStorageTest, public ::testing::WithParamInterface<BrokenIndex> {};

} // namespace

TEST_P(OCRStorageBadEntry, IsSkippedAndReportedAndTheOtherEntriesLoad)
{
    // The good entry stands before the bad one, so a reader that gave up on the whole array at the
    // first bad element would lose it and fail the size check.
    const QByteArray good = R"({"id":"h1","url":"file:///pics/a.png","recognizedText":"kept"})";
    writeFile(indexPath(), "[" + good + "," + GetParam().content + "]");

    const OCRDiskStorageService::LoadResult result = load(*makeDiskStorage());

    ASSERT_TRUE(result.isSuccess());
    ASSERT_EQ(result.value().size(), 1);
    EXPECT_EQ(result.value().begin()->recognizedText, QStringLiteral("kept"));
    EXPECT_EQ(m_log->errors().size(), 1);
}

// These entries are all valid JSON, so the array itself parses and the fault stays within one
// element. That is why the load succeeds here, while a broken index makes it fail.
INSTANTIATE_TEST_SUITE_P(
    Entries, OCRStorageBadEntry,
    ::testing::Values(BrokenIndex{"MissingText", R"({"id":"a1","url":"file:///p.png"})"},
                      BrokenIndex{"NumberForText", R"({"id":"a1","url":"file:///p.png","recognizedText":7})"},
                      BrokenIndex{"RelativeURL", R"({"id":"a1","url":"p.png","recognizedText":""})"},
                      BrokenIndex{"NotAnObject", R"("a1")"}),
    [](const ::testing::TestParamInfo<BrokenIndex>& sample) { return std::string(sample.param.name); });

TEST_F(OCRStorageTest, EachCorruptIndexIsKeptAside)
{
    // The second round damages the same path after the first copy was set aside. A fixed name for
    // the copy would let the second overwrite the first, and the list below would then hold one
    // entry instead of two.
    for (const QByteArray& damage : {QByteArray("first damage"), QByteArray("second damage")}) {
        writeFile(indexPath(), damage);
        EXPECT_FALSE(load(*makeDiskStorage()).isSuccess());
    }
    EXPECT_EQ(asideCopies(indexPath()), (QList<QByteArray>{QByteArray("first damage"), QByteArray("second damage")}));
}

TEST_F(OCRStorageTest, AnIndexThatCannotBeOpenedIsLeftUnchangedByTheNextUpdate)
{
    // Something must exist at the path that cannot be read. It differs from an absent file, which
    // counts as an empty index and may be written.
    makeUnopenableFile(indexPath());
    const auto disk = makeDiskStorage();
    OCRStorage storage(disk);
    EXPECT_TRUE(storage.items().isEmpty());

    storage.update(item(QStringLiteral("h1"), QStringLiteral("/pics/a.png"), QStringLiteral("a")));
    drain(*disk);

    // F_OK asks only whether anything is at the path, so it needs no right to open it. Together
    // with the next check it shows that the update neither removed the thing nor put a regular
    // index file in its place.
    EXPECT_EQ(::access(QFile::encodeName(indexPath()).constData(), F_OK), 0);
    EXPECT_FALSE(QFileInfo(indexPath()).isFile());
    // The item that could not be written is still served from memory.
    EXPECT_EQ(storage.items().size(), 1);
    // One report covers the first read, the refused update and the load that drain adds.
    ASSERT_EQ(m_log->errors().size(), 1);
    EXPECT_TRUE(m_log->errors().first().contains(indexPath()));
}

TEST_F(OCRStorageTest, AFailedWriteIsReported)
{
    const auto disk = makeDiskStorage();
    OCRStorage storage(disk);
    // Reads while nothing is at the path yet, so the storage starts from a good, empty index.
    // Without this the update would meet the folder on its first read, and the test would cover
    // unreadable files instead of failed writes.
    storage.items();
    // A folder in the file's place makes every write fail, the superuser's too.
    ASSERT_TRUE(QDir().mkpath(indexPath()));

    storage.update(item(QStringLiteral("h1"), QStringLiteral("/pics/a.png"), QStringLiteral("a")));
    drain(*disk);

    // The load inside drain meets the folder too, so only the messages about writing are counted.
    const QStringList writeErrors = m_log->errors().filter(QStringLiteral("Cannot write"));
    ASSERT_EQ(writeErrors.size(), 1);
    EXPECT_TRUE(writeErrors.first().contains(indexPath()));
}

TEST_F(OCRStorageTest, AMissingFileReadsAsNoItemsWithoutAReport)
{
    OCRStorage storage(makeDiskStorage());

    EXPECT_TRUE(storage.items().isEmpty());
    // No index is the normal state before the first text is stored, so it must not be logged as an
    // error.
    EXPECT_TRUE(m_log->errors().isEmpty());
}

TEST_F(OCRStorageTest, StoringTheSameFileAgainReplacesItsTextAndOtherPlacesAreOtherItems)
{
    const auto disk = makeDiskStorage();
    OCRStorage storage(disk);
    // The first two updates have the same id and URL, so the second replaces the first. The third
    // has the same id at another path and is added, which makes two items from three updates.
    storage.update(item(QStringLiteral("h1"), QStringLiteral("/pics/a.png"), QStringLiteral("old")));
    storage.update(item(QStringLiteral("h1"), QStringLiteral("/pics/a.png"), QStringLiteral("new")));
    storage.update(item(QStringLiteral("h1"), QStringLiteral("/pics/copy of a.png"), QStringLiteral("new")));
    drain(*disk);

    const OCRItemSet items = storage.items();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items.constFind(item(QStringLiteral("h1"), QStringLiteral("/pics/a.png"), {}))->recognizedText,
              QStringLiteral("new"));
    EXPECT_EQ(fileItems(indexPath()).size(), 2);
}

TEST_F(OCRStorageTest, TheFileIsReadAtTheFirstUseAndAChangeKeepsTheOtherItems)
{
    writeFile(indexPath(), R"([{"id":"h1","url":"file:///pics/a.png","recognizedText":"from the file"},)"
                           R"({"id":"h2","url":"file:///pics/b.png","recognizedText":"kept"}])");
    const auto disk = makeDiskStorage();
    OCRStorage storage(disk);

    // No call to items() comes before this update, so the update itself has to read the file
    // first. Otherwise it would write h1 alone and h2 would be lost.
    storage.update(item(QStringLiteral("h1"), QStringLiteral("/pics/a.png"), QStringLiteral("newer")));
    drain(*disk);

    const OCRItemSet items = storage.items();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items.constFind(item(QStringLiteral("h1"), QStringLiteral("/pics/a.png"), {}))->recognizedText,
              QStringLiteral("newer"));
    EXPECT_EQ(fileItems(indexPath()).size(), 2) << "the change wrote the file's other item too";
    // The text read from the file was left there, and written from there again.
    const OCRItem kept = *items.constFind(item(QStringLiteral("h2"), QStringLiteral("/pics/b.png"), {}));
    // A text that still has a file is one that refers to its place in the index instead of holding
    // the characters in memory.
    EXPECT_NE(kept.recognizedText.file(), nullptr);
    // Comparing the whole JSON object checks id, URL and text at once, and shows that the text
    // could still be fetched after the file it came from was rewritten.
    EXPECT_TRUE(fileItems(indexPath()).contains(kept.toJson().value()));
}

namespace {

// One way of changing the file from outside, with the state expected once the storage has stored
// another item on top of it.
struct FileChange {
    const char* name;
    // Changes the index file, holding h1 and h2, as another program does.
    std::function<void(const QString& path)> change;
    // The items after the next update stored h3, by id and text.
    QMap<QString, QString> itemsAfter;
    // What was set aside as no index.
    QList<QByteArray> setAside;
    // Whether the callback given to onItemsReadAgain is expected to have run at least once.
    bool readAgain;
};

class OCRStorageFileChange : public OCRStorageTest, public ::testing::WithParamInterface<FileChange> {};

// The index a file-change test begins with. Some changes write these same bytes back or cut them
// in half, so that expected contents can be derived from it.
const QByteArray kTwoItems = R"([{"id":"h1","url":"file:///pics/a.png","recognizedText":"from the file"},)"
                             R"({"id":"h2","url":"file:///pics/b.png","recognizedText":"kept"}])";

// Writes the content beside the file and renames it over the file, as
// backup restores and sync tools do.
void renameOver(const QString& path, const QByteArray& content)
{
    // A name in the same folder keeps both files on one file system, where rename swaps them in
    // one step. Afterwards the path leads to a different file, while the changes in place alter
    // the content of the same one.
    const QString other = path + QStringLiteral(".other");
    writeFile(other, content);
    ASSERT_EQ(::rename(QFile::encodeName(other).constData(), QFile::encodeName(path).constData()), 0);
}

// Maps are compared instead of arrays because the order of the items in the file does not matter
// to these tests. An id that occurred twice would keep only its last text.
QMap<QString, QString> textsById(const QJsonArray& array)
{
    QMap<QString, QString> texts;
    for (const QJsonValue& entry : array)
        texts.insert(entry.toObject().value(QStringLiteral("id")).toString(), entry.toObject().value(QStringLiteral("recognizedText")).toString());
    return texts;
}

QMap<QString, QString> textsById(const OCRItemSet& items)
{
    QMap<QString, QString> texts;
    // A text left in the file may fail to be read. It then gets a marker of its own, so that it
    // cannot pass for an empty text in a comparison.
    for (const OCRItem& item : items)
        texts.insert(item.id, item.recognizedText.read().value_or(QStringLiteral("(unreadable)")));
    return texts;
}

} // namespace

// Texts left in the index file are read from it when needed. When a sync or
// restore tool changed the file in place or renamed another over it
// meanwhile, the file is read again: the texts it holds now come back, those
// it lost are dropped (for their captures to be read again) and none is ever
// written back empty.
TEST_P(OCRStorageFileChange, TextsLeftInTheFileAreReadAgainAndNeverWrittenEmpty)
{
    writeFile(indexPath(), kTwoItems);
    // Written a while ago: any write in place gives it a time of its own,
    // however coarse the file system's clock.
    setModificationTime(indexPath(), QDateTime::currentDateTime().addSecs(-60));
    const auto disk = makeDiskStorage();
    const auto storage = std::make_shared<OCRStorage>(disk);
    // Atomic because the callback may run on another thread than the test's.
    std::atomic<int> readAgain = 0;
    storage->onItemsReadAgain([&readAgain] { ++readAgain; });
    // This read must come before the change: it leaves the storage with texts that refer to the
    // file as it was, which is the state the change is meant to upset.
    ASSERT_EQ(storage->items().size(), 2);

    GetParam().change(indexPath());
    storage->update(item(QStringLiteral("h3"), QStringLiteral("/pics/c.png"), QStringLiteral("new")));
    drain(*disk);

    // Memory and file are held to the same expectation, so a text dropped from one but kept in the
    // other fails the test.
    EXPECT_EQ(textsById(storage->items()), GetParam().itemsAfter);
    EXPECT_EQ(textsById(fileItems(indexPath())), GetParam().itemsAfter);
    EXPECT_EQ(asideCopies(indexPath()), GetParam().setAside);
    // Only whether the callback ran is compared, since the number of calls is not fixed.
    EXPECT_EQ(readAgain > 0, GetParam().readAgain);
}

// In the first two cases nothing readable is left: the remains, even zero bytes, are set aside and
// the new index holds h3 alone. In the others the file is a valid index, so its items are joined
// by h3 and nothing is set aside. Writing or renaming the very same bytes still counts as a change
// and triggers the callback.
INSTANTIATE_TEST_SUITE_P(
    Changes, OCRStorageFileChange,
    ::testing::Values(
        FileChange{"TruncatedToNothing", [](const QString& path) { orvel::testing::writeFile(path, {}); },
                   {{QStringLiteral("h3"), QStringLiteral("new")}}, {QByteArray()}, true},
        FileChange{"CutToHalf", [](const QString& path) { ASSERT_TRUE(QFile(path).resize(kTwoItems.size() / 2)); },
                   {{QStringLiteral("h3"), QStringLiteral("new")}}, {kTwoItems.first(kTwoItems.size() / 2)}, true},
        FileChange{"CopiedBackInPlace", [](const QString& path) { orvel::testing::writeFile(path, kTwoItems); },
                   {{QStringLiteral("h1"), QStringLiteral("from the file")}, {QStringLiteral("h2"), QStringLiteral("kept")},
                    {QStringLiteral("h3"), QStringLiteral("new")}},
                   {}, true},
        FileChange{"AnOlderIndexCopiedInPlace",
                   [](const QString& path) {
                       // This index has no h2, so h2 disappears although the storage held it a
                       // moment ago, and h1 takes the older text. What the file now says wins over
                       // what was read before.
                       orvel::testing::writeFile(path, R"([{"id":"h1","url":"file:///pics/a.png","recognizedText":"older"}])");
                   },
                   {{QStringLiteral("h1"), QStringLiteral("older")}, {QStringLiteral("h3"), QStringLiteral("new")}}, {}, true},
        FileChange{"AnOlderIndexRenamedOver",
                   [](const QString& path) { renameOver(path, R"([{"id":"h1","url":"file:///pics/a.png","recognizedText":"restored"}])"); },
                   {{QStringLiteral("h1"), QStringLiteral("restored")}, {QStringLiteral("h3"), QStringLiteral("new")}}, {}, true},
        FileChange{"TheSameIndexRenamedOver", [](const QString& path) { renameOver(path, kTwoItems); },
                   {{QStringLiteral("h1"), QStringLiteral("from the file")}, {QStringLiteral("h2"), QStringLiteral("kept")},
                    {QStringLiteral("h3"), QStringLiteral("new")}},
                   {}, true}),
    [](const ::testing::TestParamInfo<FileChange>& sample) { return std::string(sample.param.name); });

// A tool that writes the file in place is read once it has finished, not
// taken for a broken index and set aside.
TEST_F(OCRStorageTest, AnIndexStillBeingWrittenInPlaceIsReadOnceWhole)
{
    // Half of the index is no valid JSON; read as a finished file it would be set aside as
    // corrupt.
    writeFile(indexPath(), kTwoItems.first(kTwoItems.size() / 2));
    // Each look of the reading at the file ends with its closing.
    const int looks = ::inotify_init1(IN_CLOEXEC);
    ASSERT_GE(looks, 0);
    // Closes the descriptor on every way out, including an ASSERT that returns early.
    const auto closeLooks = qScopeGuard([looks] { ::close(looks); });
    // The event is reported only when a file opened without write access is closed, so it tells
    // the storage's reads from the test's own write further down. The watch has to be in place
    // before the reading starts, or its first look could be missed.
    ASSERT_GE(::inotify_add_watch(looks, QFile::encodeName(indexPath()).constData(), IN_CLOSE_NOWRITE), 0);
    // A writer that never seems to pause: the reading waits until it has
    // finished the file, however long the test's threads wait for a processor.
    OCRStorage storage(std::make_shared<OCRDiskStorage>(
        QUrl::fromLocalFile(indexPath()), OCRDiskStorage::WriterPatience{std::chrono::hours(1), std::chrono::minutes(5)}));

    // Reading blocks until the index is whole, so it needs a thread of its own while this one
    // plays the writer.
    std::future<OCRItemSet> items = std::async(std::launch::async, [&storage] { return storage.items(); });
    // The reading found half an index, and waits for its writer.
    inotify_event seen {};
    // Blocks until the reader has looked at the half file, so the rest is never written too early
    // for the test to mean anything. A watch on a file, unlike one on a folder, delivers no name,
    // so the event fits into the bare struct.
    ASSERT_GE(::read(looks, &seen, sizeof seen), ssize_t(sizeof seen));
    orvel::testing::writeFile(indexPath(), kTwoItems);

    EXPECT_EQ(textsById(items.get()), (QMap<QString, QString>{{QStringLiteral("h1"), QStringLiteral("from the file")},
                                                             {QStringLiteral("h2"), QStringLiteral("kept")}}));
    // A copy or an error here would mean that the half file was judged before its writer had
    // finished.
    EXPECT_TRUE(asideCopies(indexPath()).isEmpty());
    EXPECT_TRUE(m_log->errors().isEmpty());
}

// A backup restore or sync tool renamed a new index over the file while its
// items were in use: the next use reads the new texts at once, and a write of
// the items of before, asked for before the new file could be seen, fails
// and leaves it whole until it is read.
TEST_F(OCRStorageTest, AnIndexRenamedOverTheFileIsWhatTheNextUseReadsAndNoWriteGoesOverIt)
{
    // The slashes are escaped here, whereas the storage writes them plain. A rewrite by the
    // storage would therefore change the bytes even with the same items, and the comparison with
    // readFile below would notice it.
    const QByteArray restored = R"([{"id":"h1","url":"file:\/\/\/pics\/a.png","recognizedText":"restored"}])";
    writeFile(indexPath(), kTwoItems);
    OCRStorage storage(makeDiskStorage());
    ASSERT_EQ(storage.items().size(), 2);

    renameOver(indexPath(), restored);

    EXPECT_EQ(textsById(storage.items()), (QMap<QString, QString>{{QStringLiteral("h1"), QStringLiteral("restored")}}));

    // The second half works on the disk layer alone, because OCRStorage would notice the new file
    // and read it before saving. Only a direct save can stand for one that was asked for too
    // early.
    const auto disk = makeDiskStorage();
    // Makes the current file the one this object knows, so that the next rename counts as a change
    // made elsewhere.
    ASSERT_TRUE(load(*disk).isSuccess());
    // Has the same bytes as the file it replaces, so the change is noticed by the file having been
    // replaced and not by its content.
    renameOver(indexPath(), restored);
    EXPECT_TRUE(disk->isChangedElsewhere());
    std::promise<OCRDiskStorageService::SaveResult> written;
    disk->save({item(QStringLiteral("h9"), QStringLiteral("/pics/i.png"), QStringLiteral("of before"))},
               [&written](const auto& result) { written.set_value(result); });
    EXPECT_FALSE(written.get_future().get().isSuccess());
    EXPECT_EQ(readFile(indexPath()), restored);

    // Loading takes the new file as the known one, which ends the changed state.
    ASSERT_TRUE(load(*disk).isSuccess());
    EXPECT_FALSE(disk->isChangedElsewhere());
}

namespace {

// The waits below are multiples of this: ten times gives one second, twenty times two.
constexpr std::chrono::milliseconds kShortKeepTime(100);

// The storage as the program owns it, with a short keep time.
std::shared_ptr<OCRStorage> keptBriefly(std::shared_ptr<OCRDiskStorageService> disk)
{
    return std::make_shared<OCRStorage>(std::move(disk), kShortKeepTime);
}

bool letGoWithin(const OCRStorage& storage, std::chrono::milliseconds limit)
{
    // Returns false if the items are still held when the limit runs out, so a test that expects
    // them to be kept spends the whole limit here.
    return processEventsUntil([&storage] { return !storage.holdsItems(); }, limit);
}

// Fails every write, as a full disk does, until told otherwise.
class FailingWritesDiskStorage final : public OCRDiskStorageService {
public:
    explicit FailingWritesDiskStorage(std::shared_ptr<OCRDiskStorageService> disk) : m_disk(std::move(disk)) {}

    void load(std::function<void(const LoadResult&)> completion) override { m_disk->load(std::move(completion)); }
    void save(const OCRItemSet& items, std::function<void(const SaveResult&)> completion) override
    {
        // Only saving fails; loading, removing and the check for changes still go to the real
        // storage. The completion is called before save returns, without passing through a queue.
        if (failing)
            return completion(SaveResult::failure(QStringLiteral("The disk is full")));
        m_disk->save(items, std::move(completion));
    }
    void remove(std::function<void()> completion) override { m_disk->remove(std::move(completion)); }
    bool isChangedElsewhere() const override { return m_disk->isChangedElsewhere(); }

    // Atomic so that the test can flip it whichever thread calls save.
    std::atomic<bool> failing = true;

private:
    std::shared_ptr<OCRDiskStorageService> m_disk;
};

} // namespace

TEST_F(OCRStorageTest, UnusedItemsAreLetGoOfAndReadAgainFromTheFileWithTheirChanges)
{
    writeFile(indexPath(), R"([{"id":"h1","url":"file:///pics/a.png","recognizedText":"from the file"}])");
    const auto disk = makeDiskStorage();
    const auto storage = keptBriefly(disk);
    storage->update(item(QStringLiteral("h2"), QStringLiteral("/pics/b.png"), QStringLiteral("stored")));
    // The write has to be done first, as items that are not yet in the file may not be let go of.
    drain(*disk);
    ASSERT_TRUE(storage->holdsItems());

    ASSERT_TRUE(letGoWithin(*storage, 10 * kShortKeepTime));

    // Memory is empty at this point, so both items come from the file: h1 from its first content
    // and h2 from the update.
    const OCRItemSet items = storage->items();
    EXPECT_TRUE(storage->holdsItems());
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items.constFind(item(QStringLiteral("h2"), QStringLiteral("/pics/b.png"), {}))->recognizedText,
              QStringLiteral("stored"));
}

TEST_F(OCRStorageTest, ItemsWhoseOnlyCopyIsInMemoryAreKeptUntilAWriteSucceeds)
{
    struct Case {
        const char* name;
        // Leaves the items in memory as their only copy.
        std::function<void(OCRStorage&, FailingWritesDiskStorage&)> loseTheFile;
    };
    const std::vector<Case> cases{
        {"a write failed",
         [](OCRStorage& storage, FailingWritesDiskStorage&) {
             storage.update(item(QStringLiteral("h1"), QStringLiteral("/pics/a.png"), QStringLiteral("a")));
         }},
        {"the file was deleted",
         [](OCRStorage& storage, FailingWritesDiskStorage& disk) {
             // Here h1 is written properly before the file is deleted, so it is the deletion and
             // not a failed write that leaves memory with the only copy. Failing is switched on
             // again afterwards, so that no write can restore the file during the wait.
             disk.failing = false;
             storage.update(item(QStringLiteral("h1"), QStringLiteral("/pics/a.png"), QStringLiteral("a")));
             std::promise<void> removed;
             storage.removeFile([&removed] { removed.set_value(); });
             removed.get_future().wait();
             disk.failing = true;
         }},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // The case before ends with a successful write, so its file must go, or its items would be
        // read into this case.
        QFile::remove(indexPath());
        const auto disk = std::make_shared<FailingWritesDiskStorage>(makeDiskStorage());
        const auto storage = keptBriefly(disk);
        testCase.loseTheFile(*storage, *disk);

        // Ten keep times pass without the items being let go, since reading them again would find
        // no file.
        EXPECT_FALSE(letGoWithin(*storage, 10 * kShortKeepTime));

        disk->failing = false;
        storage->update(item(QStringLiteral("h2"), QStringLiteral("/pics/b.png"), QStringLiteral("b")));
        // Once a write has succeeded the file holds everything, and the ordinary keep time applies
        // again.
        ASSERT_TRUE(letGoWithin(*storage, 20 * kShortKeepTime));
        EXPECT_EQ(storage->items().size(), 2) << "the write that succeeded holds both";
    }
}

TEST_F(OCRStorageTest, AfterTheFileIsDeletedTheNextChangeWritesEveryItemInMemory)
{
    const auto disk = makeDiskStorage();
    OCRStorage storage(disk);
    storage.update(item(QStringLiteral("h1"), QStringLiteral("/pics/a.png"), QStringLiteral("a")));
    std::promise<void> removed;
    // Goes to the disk layer directly, so the storage is not told of the deletion and still holds
    // h1 when the next update comes.
    disk->remove([&removed] { removed.set_value(); });
    removed.get_future().wait();
    EXPECT_FALSE(QFile::exists(indexPath()));

    storage.update(item(QStringLiteral("h2"), QStringLiteral("/pics/b.png"), QStringLiteral("b")));
    drain(*disk);

    EXPECT_EQ(fileItems(indexPath()).size(), 2);
}

TEST_F(OCRStorageTest, RemovingItemsWritesTheRest)
{
    const auto disk = makeDiskStorage();
    OCRStorage storage(disk);
    storage.update(item(QStringLiteral("h1"), QStringLiteral("/pics/a.png"), QStringLiteral("a")));
    storage.update(item(QStringLiteral("h2"), QStringLiteral("/pics/b.png"), QStringLiteral("b")));

    // Items for which the predicate returns true are removed, so h1 goes and h2 stays.
    storage.remove([](const OCRItem& candidate) { return candidate.id == QStringLiteral("h1"); });
    drain(*disk);

    const QJsonArray array = fileItems(indexPath());
    ASSERT_EQ(array.size(), 1);
    EXPECT_EQ(array[0].toObject().value(QStringLiteral("id")).toString(), QStringLiteral("h2"));
}

namespace {

// Keeps the index file's queue busy until it goes, as a disk slower than the
// index's changes does.
class IndexFileQueueHeld {
public:
    IndexFileQueueHeld()
    {
        // The queue's name must be the one OCRDiskStorage works on, or nothing would be held up.
        // The job has its own share of the future's state, so it can finish even after this object
        // and its promise are gone.
        processQueue(QStringLiteral("com.orvel.OCRDiskStorage")).async([held = m_letGo.get_future().share()] { held.wait(); });
    }
    // Work queued meanwhile starts only when the scope ends. Waiting for a load or drain inside
    // that scope would therefore block for ever.
    ~IndexFileQueueHeld() { m_letGo.set_value(); }

private:
    std::promise<void> m_letGo;
};

// Path and text follow from the id: "a" becomes /pics/a.png with the text "a". Two calls with the
// same ids thus give equal sets, which lets a test compare a loaded set with a freshly made one.
OCRItemSet itemsNamed(const QStringList& ids)
{
    OCRItemSet items;
    for (const QString& id : ids)
        items.insert(item(id, QStringLiteral("/pics/") + id + QStringLiteral(".png"), id));
    return items;
}

QStringList fileIds(const QJsonArray& array)
{
    QStringList ids;
    for (const QJsonValue& entry : array)
        ids.append(entry.toObject().value(QStringLiteral("id")).toString());
    // A set has no order to rely on, so the ids are sorted before they are compared with a list.
    ids.sort();
    return ids;
}

} // namespace

TEST_F(OCRStorageTest, SavesWhileTheDiskLagsHoldOnlyTheLatestItemsAndEachHearsTheWrite)
{
    const auto disk = makeDiskStorage();
    std::atomic<int> written = 0;
    // Adds one for a success and nothing for a failure. Completions may run on another thread, so
    // the counter is atomic.
    const auto heard = [&written](const OCRDiskStorageService::SaveResult& result) { written += result.isSuccess(); };
    // Qt's sets share their data until one is changed, and isDetached is true when no other copy
    // shares it. The test can therefore see from outside whether the waiting write still holds a
    // given set.
    OCRItemSet first = itemsNamed({QStringLiteral("h1")});
    OCRItemSet second = itemsNamed({QStringLiteral("h1"), QStringLiteral("h2")});
    const OCRItemSet third = itemsNamed({QStringLiteral("h1"), QStringLiteral("h2"), QStringLiteral("h3")});
    {
        const IndexFileQueueHeld held;
        disk->save(first, heard);
        EXPECT_FALSE(first.isDetached()) << "the write waiting holds the items";
        disk->save(second, heard);
        EXPECT_TRUE(first.isDetached()) << "a later save's items replace those waiting";
        disk->save(third, heard);
        EXPECT_TRUE(second.isDetached());
    }
    drain(*disk);

    // Three saves were asked for and all three are told of success, although the first two sets
    // were replaced before they could be written.
    EXPECT_EQ(written.load(), 3);
    EXPECT_EQ(fileIds(fileItems(indexPath())), (QStringList{QStringLiteral("h1"), QStringLiteral("h2"), QStringLiteral("h3")}));
}

TEST_F(OCRStorageTest, ASaveAfterAReadOrADeletionWaitingIsNotJoinedToTheWriteBeforeThem)
{
    const auto disk = makeDiskStorage();
    const auto ignored = [](const OCRDiskStorageService::SaveResult&) {};
    std::promise<OCRDiskStorageService::LoadResult> loaded;
    {
        const IndexFileQueueHeld held;
        // The order of the five requests matters. Joining the second save to the first would show
        // b to the read between them, and joining the third to an earlier one would let the
        // deletion remove c.
        disk->save(itemsNamed({QStringLiteral("a")}), ignored);
        disk->load([&loaded](const OCRDiskStorageService::LoadResult& result) { loaded.set_value(result); });
        disk->save(itemsNamed({QStringLiteral("a"), QStringLiteral("b")}), ignored);
        disk->remove([] {});
        disk->save(itemsNamed({QStringLiteral("c")}), ignored);
    }
    drain(*disk);

    // The load queued by drain comes after this one, so its result is already there.
    const OCRDiskStorageService::LoadResult read = loaded.get_future().get();
    ASSERT_TRUE(read.isSuccess());
    EXPECT_EQ(read.value(), itemsNamed({QStringLiteral("a")})) << "the read sees the write before it alone";
    EXPECT_EQ(fileIds(fileItems(indexPath())), QStringList{QStringLiteral("c")}) << "the deletion came before the last save";
}

namespace {

// The storage's clock, moved by the test; the looks it asks for run as the
// clock passes their time.
class MovableClock {
public:
    // Both functions refer to this object, so the clock must outlive the storage that uses them;
    // the test declares it before the storage for that reason.
    OCRStorage::Timing timing()
    {
        return {[this] {
                    const std::lock_guard lock(m_mutex);
                    return m_now;
                },
                [this](std::chrono::milliseconds delay, std::function<void()> work) {
                    const std::lock_guard lock(m_mutex);
                    m_waiting.emplace_back(m_now + delay, std::move(work));
                }};
    }

    void moveBy(std::chrono::milliseconds step)
    {
        // Due work is collected under the lock and run after it is released. Work that asks for
        // another look locks the same mutex, which would deadlock if it were still held.
        std::vector<std::function<void()>> due;
        {
            const std::lock_guard lock(m_mutex);
            m_now += step;
            for (auto waiting = m_waiting.begin(); waiting != m_waiting.end();) {
                // Work is due once its time is reached, not just passed: a look asked for with a
                // delay of 100 ms stays after a step of 99 ms and runs after one of 100 ms. A look
                // added while due work runs waits for the next move.
                if (waiting->first > m_now) {
                    ++waiting;
                    continue;
                }
                due.push_back(std::move(waiting->second));
                waiting = m_waiting.erase(waiting);
            }
        }
        for (const auto& work : due)
            work();
        // The looks run on the storage's own queue.
        processQueue(QStringLiteral("com.orvel.OCRStorage"), QueuePriority::background).sync([] {});
    }

private:
    std::mutex m_mutex;
    OCRStorage::Clock::time_point m_now = OCRStorage::Clock::now();
    std::vector<std::pair<OCRStorage::Clock::time_point, std::function<void()>>> m_waiting;
};

} // namespace

TEST_F(OCRStorageTest, DeletingTheFileLongAfterTheLastUseKeepsEveryItemUntilTheNextChangeWritesThem)
{
    writeFile(indexPath(), R"([{"id":"h1","url":"file:///pics/a.png","recognizedText":"from the file"}])");
    const auto disk = makeDiskStorage();
    MovableClock clock;
    const auto storage = std::make_shared<OCRStorage>(disk, OCRStorage::defaultKeepTime, clock.timing());
    // Reads h1 from the file and adds h2, so the file holds both after the drain.
    storage->update(item(QStringLiteral("h2"), QStringLiteral("/pics/b.png"), QStringLiteral("stored")));
    drain(*disk);
    // One second beyond the keep time makes the items overdue without any real waiting.
    clock.moveBy(OCRStorage::defaultKeepTime + std::chrono::seconds(1));
    // Memory must be empty here, or the deletion below would not show that the items are fetched
    // from the file before it goes.
    ASSERT_FALSE(storage->holdsItems());

    std::promise<void> removed;
    storage->removeFile([&removed] { removed.set_value(); });
    removed.get_future().wait();
    EXPECT_FALSE(QFile::exists(indexPath()));

    // Long unused again, the items are still what a search reads: memory holds their only copy.
    clock.moveBy(2 * OCRStorage::defaultKeepTime);
    // Two keep times have passed and there is no file to read again, so both items can only come
    // from memory.
    EXPECT_EQ(storage->items().size(), 2);
    storage->update(item(QStringLiteral("h3"), QStringLiteral("/pics/c.png"), QStringLiteral("new")));
    drain(*disk);
    // The file is created anew by this one update, and h1 and h2 have to be in it beside h3.
    EXPECT_EQ(fileIds(fileItems(indexPath())), (QStringList{QStringLiteral("h1"), QStringLiteral("h2"), QStringLiteral("h3")}));
}
