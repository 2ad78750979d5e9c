/*
 * Drives the text index from the library folder to its JSON file and checks which captures are
 * read, in what order, and what reaches memory and disk. A test puts files of chosen ages into the
 * library, registers a recogniser, starts the manager and then runs the event loop until the
 * items, the file or the statuses show the expected state. The scripted recogniser answers a
 * picture of one colour with that colour's name, so its list of answers tells which files were
 * read and in which order. Later tests hold readings, compare thread priorities, and watch the
 * worker process and the opening of files.
 */
#include "app/core/NotificationNames.h"
#include "app/library/ocr/OCRItemsManager.h"
#include "app/library/ocr/ProcessQueue.h"
#include "app/library/ocr/TesseractEngine.h"
#include "app/library/ocr/TextRecognizer.h"
#include "app/library/ocr/tests/OcrTestSupport.h"

#include "OrvelShared/foundation/captures/HashGenerator.h"
#include "Platform/notifications/NotificationCenter.h"
#include "Platform/testing/DamagedFiles.h"
#include "Platform/testing/FileTestSupport.h"
#include "Platform/testing/FreshHome.h"
#include "Platform/testing/ThreadPriorities.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QMap>
#include <QScopeGuard>

#include <atomic>
#include <future>
#include <thread>

#include <gtest/gtest.h>

#include <linux/ioprio.h>
#include <sched.h>
#include <sys/inotify.h>
#include <unistd.h>

using namespace orvel;
using namespace orvel::testing;

namespace {

// Around another recogniser: notes on which thread each recognition ran and
// how that thread and the others of the process were scheduled meanwhile; it
// can hold every recognition until released.
class ProbingRecognizer final : public TextRecognizerService {
public:
    explicit ProbingRecognizer(std::shared_ptr<TextRecognizerService> recognizer) : m_recognizer(std::move(recognizer)) {}

    // What was seen as a recognition began. It is noted before any holding, so the number of these
    // is also the number of recognitions started, finished or not.
    struct Recognition {
        pid_t threadId = 0;
        orvel::testing::ThreadPriority priority;
        // The threads of the process at background processor priority.
        QList<pid_t> idleThreads;
    };

    TextRecognitionResult recognizeText(const QImage& image, TextRecognitionRequest& request) override
    {
        // Runs on the thread that asked for the recognition, so the current thread is the one
        // whose scheduling matters.
        Recognition recognition{orvel::testing::currentThreadId(), {}, {}};
        recognition.priority = orvel::testing::threadPriority(recognition.threadId);
        for (const pid_t id : orvel::testing::processThreadIds()) {
            // 19 is the highest nice value on Linux, the lowest processor priority.
            if (orvel::testing::threadPriority(id).nice == 19)
                recognition.idleThreads.append(id);
        }
        {
            // The lock covers the note and the wait alone. Kept during the recognition itself, it
            // would block recognitions() and release() for as long as the reading takes.
            std::unique_lock lock(m_mutex);
            m_recognitions.append(recognition);
            // Gives the mutex up while it waits and returns at once when nothing is held. A cancel
            // does not end this wait, which the test of a quit during a reading relies on.
            m_changed.wait(lock, [this] { return !m_holding; });
        }
        return m_recognizer->recognizeText(image, request);
    }
    using TextRecognizerService::recognizeText;
    void configureRequest(TextRecognitionRequest& request, const QStringList& languages) const override
    {
        m_recognizer->configureRequest(request, languages);
    }
    QString defaultRecognitionLanguage() const override { return m_recognizer->defaultRecognitionLanguage(); }
    QStringList supportedRecognitionLanguages() const override { return m_recognizer->supportedRecognitionLanguages(); }
    QList<TextRecognizerLanguage> supportedLanguages() const override { return m_recognizer->supportedLanguages(); }

    // Holds the recognitions that have not passed the wait yet; one already handed to the wrapped
    // recogniser goes on. Tests therefore call it before they start the manager.
    void hold()
    {
        std::lock_guard lock(m_mutex);
        m_holding = true;
    }
    void release()
    {
        {
            std::lock_guard lock(m_mutex);
            m_holding = false;
        }
        m_changed.notify_all();
    }
    QList<Recognition> recognitions() const
    {
        // Gives a copy made under the lock, because the indexing thread may add to the list while
        // the test looks at it.
        std::lock_guard lock(m_mutex);
        return m_recognitions;
    }

private:
    const std::shared_ptr<TextRecognizerService> m_recognizer;
    // Guards m_holding and m_recognitions, which the reading thread and the test's thread both
    // use.
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_holding = false;
    QList<Recognition> m_recognitions;
};

// The index manager over the real capture store, library folder and index
// file of the test's own home; the recogniser is the real one or a scripted
// one.
class OCRItemsManagerTest : public ::testing::Test {
protected:
    void SetUp() override { QDir().mkpath(LibraryServices::libraryFolder()); }
    void TearDown() override
    {
        // The subscription goes first, then the manager, while the services and the home folder it
        // works with still exist.
        m_statusSubscription.cancel();
        m_manager.reset();
    }

    void useRecognizer(std::shared_ptr<TextRecognizerService> recognizer)
    {
        // Tests call this before they start a manager. The quit test calls it again between
        // managers to give the next one another recogniser.
        ServiceContainer::shared().registerInstance<TextRecognizerService>(QStringLiteral("textRecognizerService"),
                                                                           std::move(recognizer));
    }

    void startManager()
    {
        m_manager = std::make_shared<OCRItemsManager>();
        // The statuses come on the index's queue, and one may be on its way
        // while the test ends: what they go into outlives the test.
        m_statusSubscription = m_manager->itemsProcessingStatus().sink([seen = m_seen](const OCRProcessingStatus& status) {
            std::lock_guard lock(seen->mutex);
            // Equal statuses in a row are kept once, so that a test can compare the whole
            // sequence, such as {3, 0}, {2, 0}, {1, 0}, {0, 0}, however often one was sent.
            if (seen->statuses.isEmpty() || !(seen->statuses.last() == status))
                seen->statuses.append(status);
        });
    }

    static QString libraryFile(const QString& name) { return fileIn(LibraryServices::libraryFolder(), name); }
    static QString indexFile() { return fileIn(LibraryServices::internalFolder(), QStringLiteral("ocr_menu_items_data.json")); }

    // A picture of one colour, its content modification the given seconds ago.
    static void addPicture(const QString& name, const QColor& color, int secondsAgo)
    {
        // A failed ASSERT in a helper leaves the helper alone: the test is marked as failed, but
        // its next line still runs.
        ASSERT_TRUE(filledImage(QSize(16, 16), color).save(libraryFile(name), "PNG"));
        setAge(libraryFile(name), secondsAgo);
    }
    static void setAge(const QString& path, int secondsAgo)
    {
        // Saving gave the file the current time, so the age is set afterwards. Qt changes the time
        // of an open file, and ReadWrite opens it without emptying it.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-secondsAgo), QFileDevice::FileModificationTime));
    }

    static void addTextPicture(const QString& name, const QStringList& lines, int secondsAgo, int pixelSize = 36)
    {
        ASSERT_TRUE(renderedText(lines, pixelSize).save(libraryFile(name), "PNG"));
        setAge(libraryFile(name), secondsAgo);
    }

    // A file that does not parse gives a null document and so an empty array. The waits that poll
    // this take a file caught half written for one with no items yet and look again.
    static QJsonArray indexItems() { return QJsonDocument::fromJson(readFile(indexFile())).array(); }
    // An index of the library files named, with their texts.
    static QByteArray indexOf(const QMap<QString, QString>& textsByName)
    {
        QJsonArray items;
        for (auto text = textsByName.begin(); text != textsByName.end(); ++text) {
            const QUrl url = QUrl::fromLocalFile(libraryFile(text.key()));
            // The id is the hash the index itself stores for a file, as the first test below
            // checks, so the manager takes these items for its own.
            items.append(OCRItem{HashGenerator::hashValue(url).value(), url, text.value()}.toJson().value());
        }
        return QJsonDocument(items).toJson(QJsonDocument::Compact);
    }
    // The texts in memory, by file name.
    QMap<QString, QString> textsInMemory() const
    {
        QMap<QString, QString> texts;
        // A text is fetched through read() and may be missing, which shows here as an empty
        // string. Trimming removes the line break that ends a recognised text.
        for (const OCRItem& item : m_manager->storage()->items())
            texts.insert(item.url.fileName(), item.recognizedText.read().value_or(QString()).trimmed());
        return texts;
    }

    bool waitForIndexedCount(qsizetype count) const
    {
        // Counts the items in memory. The file can follow later, so tests that look at the file
        // wait for it separately.
        return processEventsUntil([&] { return m_manager->storage()->items().size() == count; },
                                  std::chrono::seconds(60));
    }
    bool waitUntilIdle() const
    {
        return processEventsUntil(
            [&] {
                std::lock_guard lock(m_seen->mutex);
                // The status before any work can be {0, 0} as well. As repeats are dropped, more
                // than one entry with zeros at the end means that work was seen and has ended.
                return m_seen->statuses.size() > 1 && m_seen->statuses.last() == OCRProcessingStatus{0, 0};
            },
            std::chrono::seconds(60));
    }
    QList<OCRProcessingStatus> statuses() const
    {
        std::lock_guard lock(m_seen->mutex);
        return m_seen->statuses;
    }

    // Made before the services: no capture or index file an earlier test
    // left in its library reaches this test's index.
    const FreshHome m_home;
    LibraryServices m_services;
    std::shared_ptr<OCRItemsManager> m_manager;
    // Written on the index's queue and read by the test, hence the mutex beside the list.
    struct SeenStatuses {
        std::mutex mutex;
        QList<OCRProcessingStatus> statuses;
    };
    const std::shared_ptr<SeenStatuses> m_seen = std::make_shared<SeenStatuses>();
    Cancellable m_statusSubscription;
};

} // namespace

TEST_F(OCRItemsManagerTest, WritesTheRecognisedTextOfEachLibraryImageToTheIndexFile)
{
    useRecognizer(std::make_shared<TextRecognizer>());
    // The spaces in the name are there for the URL check below, which expects them percent-encoded
    // in the index file.
    ASSERT_TRUE(renderedText({QStringLiteral("Quarterly report")}).save(libraryFile(QStringLiteral("Screen Shot one.png"))));
    ASSERT_TRUE(renderedText({QStringLiteral("Invoice total")}).save(libraryFile(QStringLiteral("two.jpeg"))));
    startManager();

    ASSERT_TRUE(waitForIndexedCount(2));
    ASSERT_TRUE(processEventsUntil([&] { return indexItems().size() == 2; }));

    // Looked up by URL, so the check does not depend on the order of the items in the file.
    QHash<QString, QJsonObject> byURL;
    for (const QJsonValue& value : indexItems())
        byURL.insert(value.toObject().value(QStringLiteral("url")).toString(), value.toObject());
    const QUrl first = QUrl::fromLocalFile(libraryFile(QStringLiteral("Screen Shot one.png")));
    const QString firstURL = QString::fromUtf8(first.toEncoded());
    ASSERT_TRUE(byURL.contains(firstURL)) << qPrintable(byURL.keys().join(' '));
    EXPECT_TRUE(firstURL.contains(QStringLiteral("Screen%20Shot%20one.png")));
    EXPECT_EQ(byURL[firstURL].value(QStringLiteral("id")).toString(), HashGenerator::hashValue(first).value());
    // The stored text keeps the line break at its end; other tests trim it before they compare.
    EXPECT_EQ(byURL[firstURL].value(QStringLiteral("recognizedText")).toString(), QStringLiteral("Quarterly report\n"));
    ASSERT_TRUE(processEventsUntil([&] { return m_manager->latestItemRecognized().value().has_value(); }));
}

TEST_F(OCRItemsManagerTest, RecognisesTheNewestFilesFirstOneAtATime)
{
    const auto recognizer = std::make_shared<ScriptedRecognizer>();
    useRecognizer(recognizer);
    // Neither the names nor the order of saving follow the ages, so the order of the answers can
    // come from the modification times alone.
    addPicture(QStringLiteral("old.png"), Qt::red, 300);
    addPicture(QStringLiteral("newest.png"), Qt::green, 10);
    addPicture(QStringLiteral("middle.png"), Qt::blue, 100);
    // Held before the start: otherwise the first reading could end before the test sees all three
    // files queued as {3, 0}.
    recognizer->hold();
    startManager();

    ASSERT_TRUE(recognizer->waitForStarted(1));
    ASSERT_TRUE(processEventsUntil([&] { return statuses().contains(OCRProcessingStatus{3, 0}); }));
    recognizer->release();

    ASSERT_TRUE(waitForIndexedCount(3));
    ASSERT_TRUE(waitUntilIdle());
    // By age: green is 10 seconds old, blue 100 and red 300.
    EXPECT_EQ(recognizer->answers(), (QStringList{QStringLiteral("#00ff00"), QStringLiteral("#0000ff"), QStringLiteral("#ff0000")}));
    const QList<OCRProcessingStatus> seen = statuses();
    // What came before {3, 0} depends on how the start went, so the comparison begins there. The
    // first number counts the images still to do and falls by one with each reading; the second
    // counts movies and GIFs.
    EXPECT_EQ(seen.mid(seen.indexOf(OCRProcessingStatus{3, 0})),
              (QList<OCRProcessingStatus>{{3, 0}, {2, 0}, {1, 0}, {0, 0}}));
    EXPECT_EQ(m_manager->imagesProcessingStatus().value(), OCRItemsProcessingStatus::completed());
}

TEST_F(OCRItemsManagerTest, WithTextRecognitionOffNothingIsQueued)
{
    const auto recognizer = std::make_shared<ScriptedRecognizer>();
    useRecognizer(recognizer);
    // Set before the manager starts, so that its first look at the library already finds the
    // recognition off.
    m_services.settings->enableOCRFeature().set(false);
    addPicture(QStringLiteral("shot.png"), Qt::red, 10);
    startManager();
    const auto store = m_services.store();
    // The store must have listed the file first. Otherwise an empty index could simply mean that
    // nobody had noticed the picture yet.
    ASSERT_TRUE(processEventsUntil([&] { return store->screenCaptureURLsGroup().urls.size() == 1; }));
    addPicture(QStringLiteral("later.png"), Qt::blue, 0);
    ASSERT_TRUE(processEventsUntil([&] { return store->screenCaptureURLsGroup().urls.size() == 2; }));
    // There is no event to wait for when nothing should happen, so the index gets a moment in
    // which a wrong reading would show.
    orvel::testing::processEventsFor(std::chrono::milliseconds(300));

    EXPECT_TRUE(recognizer->answers().isEmpty());
    EXPECT_FALSE(QFile::exists(indexFile()));
    EXPECT_EQ(m_manager->imagesProcessingStatus().value(), OCRItemsProcessingStatus::completed());
    EXPECT_EQ(m_manager->videosProcessingStatus().value(), OCRItemsProcessingStatus::completed());
    EXPECT_EQ(m_manager->itemsProcessingStatus().value(), (OCRProcessingStatus{0, 0}));
}

TEST_F(OCRItemsManagerTest, ABrokenIndexIsSetAsideAndIndexingStartsOver)
{
    const auto recognizer = std::make_shared<ScriptedRecognizer>();
    useRecognizer(recognizer);
    addPicture(QStringLiteral("shot.png"), Qt::red, 10);
    // The comma at the end and the missing bracket make this invalid JSON, though it begins like a
    // real index.
    writeFile(indexFile(), R"([{"id":"abc","url":"file:///gone.png"},)");
    startManager();

    ASSERT_TRUE(waitForIndexedCount(1));
    ASSERT_TRUE(processEventsUntil([&] { return indexItems().size() == 1; }));
    // The copy set aside holds the broken content byte for byte, so nothing of the old index is
    // lost when a new one is written.
    EXPECT_EQ(asideCopies(indexFile()), QList<QByteArray>{QByteArray(R"([{"id":"abc","url":"file:///gone.png"},)")});
    EXPECT_EQ(m_services.log->errors().size(), 1);
    EXPECT_EQ(recognizer->answers(), QStringList{QStringLiteral("#ff0000")});
}

TEST_F(OCRItemsManagerTest, IndexedFilesAreSkippedFailuresAreStoredEmptyAndDeletedFilesPruned)
{
    const auto recognizer = std::make_shared<ScriptedRecognizer>();
    useRecognizer(recognizer);
    addPicture(QStringLiteral("known.png"), Qt::red, 30);
    // An image by its name but not by its content: it is queued like the others and then fails to
    // decode.
    writeFile(libraryFile(QStringLiteral("broken.png")), "words, not pixels");
    const QUrl known = QUrl::fromLocalFile(libraryFile(QStringLiteral("known.png")));
    // One item whose file is in the library and one whose file is not. The first must keep its
    // text unread, the second must go.
    const QJsonArray stored{
        OCRItem{HashGenerator::hashValue(known).value(), known, QStringLiteral("stored before")}.toJson().value(),
        OCRItem{QStringLiteral("d41d8cd98f00b204e9800998ecf8427e"),
                QUrl::fromLocalFile(libraryFile(QStringLiteral("deleted.png"))), QStringLiteral("secret")}
            .toJson()
            .value(),
    };
    writeFile(indexFile(), QJsonDocument(stored).toJson());
    startManager();

    // The index begins and ends with two items, one removed and one added, so the count alone
    // would prove nothing. The wait also asks for the broken picture's item, which has no text.
    ASSERT_TRUE(processEventsUntil([&] {
        const OCRItemSet items = m_manager->storage()->items();
        return items.size() == 2 && items.contains(OCRItem{HashGenerator::hashValue(QUrl::fromLocalFile(
                                                                libraryFile(QStringLiteral("broken.png")))).value(),
                                                            QUrl::fromLocalFile(libraryFile(QStringLiteral("broken.png"))),
                                                            {}});
    }, std::chrono::seconds(30)));
    const auto storedTexts = [] {
        QStringList texts;
        for (const QJsonValue& value : indexItems())
            texts.append(value.toObject().value(QStringLiteral("recognizedText")).toString());
        // Sorted, as the order in the file does not matter here; the empty text of the broken
        // picture comes first.
        texts.sort();
        return texts;
    };
    // The deleted capture's text is gone from the file too.
    EXPECT_TRUE(processEventsUntil([&] { return storedTexts() == QStringList{QString(), QStringLiteral("stored before")}; }))
        << qPrintable(storedTexts().join(QLatin1Char('|')));
    // The known picture was skipped, and the broken one gave no image that could be passed to the
    // recogniser.
    EXPECT_TRUE(recognizer->answers().isEmpty());
}

TEST_F(OCRItemsManagerTest, OnlyImagesByTheirExtensionInAnyCaseAreIndexedByDefault)
{
    const auto recognizer = std::make_shared<ScriptedRecognizer>();
    useRecognizer(recognizer);
    // Holds PNG data under a JPEG name in capitals: the name decides whether a file is listed, in
    // any case of letters.
    addPicture(QStringLiteral("SHOT.JPG"), Qt::red, 10);
    // Real pictures under other extensions. They would decode, so their extension is the one thing
    // that keeps them out.
    for (const QString& name : {QStringLiteral("photo.heic"), QStringLiteral("doc.pdf"), QStringLiteral("notes.txt")})
        ASSERT_TRUE(filledImage(QSize(16, 16), Qt::blue).save(libraryFile(name), "PNG"));
    writeAnimation(libraryFile(QStringLiteral("clip.gif")), {filledImage(QSize(16, 16), Qt::green)});
    startManager();

    ASSERT_TRUE(waitForIndexedCount(1));
    // Leaves time for a second, unwanted reading before the answers are compared.
    orvel::testing::processEventsFor(std::chrono::milliseconds(300));
    EXPECT_EQ(recognizer->answers(), QStringList{QStringLiteral("#ff0000")});
    EXPECT_EQ(m_manager->storage()->items().begin()->url.fileName(), QStringLiteral("SHOT.JPG"));
}

TEST_F(OCRItemsManagerTest, MoviesAndGifsWaitUntilNoImageIsQueued)
{
    const auto recognizer = std::make_shared<ScriptedRecognizer>();
    useRecognizer(recognizer);
    m_services.settings->setOcrRecognitionObjects(OCRRecognitionObjects::screenshotsAndMovies);
    // The GIF is the newest file, yet the image goes first.
    addPicture(QStringLiteral("image.png"), Qt::red, 60);
    // Written now, it is newer than the image of a minute ago. Sorted by age alone, the GIF would
    // be read first.
    writeAnimation(libraryFile(QStringLiteral("clip.gif")), {filledImage(QSize(16, 16), Qt::green)});
    recognizer->hold();
    startManager();

    ASSERT_TRUE(recognizer->waitForStarted(1));
    // One image and one GIF are waiting, so the GIF is known to the index while the image is held.
    ASSERT_TRUE(processEventsUntil([&] { return statuses().contains(OCRProcessingStatus{1, 1}); }));
    orvel::testing::processEventsFor(std::chrono::milliseconds(200));
    // The GIF waits for the image to end; it is not read beside it on another thread.
    EXPECT_EQ(recognizer->startedCount(), 1);
    recognizer->release();

    ASSERT_TRUE(waitForIndexedCount(2));
    ASSERT_EQ(recognizer->answers().size(), 2);
    EXPECT_EQ(recognizer->answers().first(), QStringLiteral("#ff0000"));
    ASSERT_TRUE(waitUntilIdle());
}

namespace {

// One way a tool may rewrite the index file, and whether the stored texts survive it. That decides
// which texts the test expects and which captures must be read again.
struct IndexChange {
    const char* name;
    // Changes the index file in place, as a sync or restore tool does.
    std::function<void(const QString& path, const QByteArray& content)> change;
    // Whether the file still holds the texts afterwards.
    bool textsKept;
};

// Takes the parameter through WithParamInterface, since the fixture it builds on is already a
// gtest fixture.
class OCRItemsManagerIndexChange : public OCRItemsManagerTest, public ::testing::WithParamInterface<IndexChange> {};

} // namespace

// The index read its texts, which stay in its file; then a sync or restore
// tool changed the file in place, and a new capture came. The texts the file
// still holds stay, the captures whose texts it lost are read again, and no
// text is ever written back empty.
TEST_P(OCRItemsManagerIndexChange, TextsTheFileLostAreReadAgainAndNoneIsWrittenEmpty)
{
    const auto recognizer = std::make_shared<ScriptedRecognizer>();
    useRecognizer(recognizer);
    addPicture(QStringLiteral("a.png"), Qt::red, 30);
    addPicture(QStringLiteral("b.png"), Qt::green, 20);
    const QByteArray content = indexOf({{QStringLiteral("a.png"), QStringLiteral("stored a.png")},
                                        {QStringLiteral("b.png"), QStringLiteral("stored b.png")}});
    writeFile(indexFile(), content);
    // Written a while ago: any write in place gives it a time of its own,
    // however coarse the file system's clock.
    setModificationTime(indexFile(), QDateTime::currentDateTime().addSecs(-60));
    startManager();
    // Both items come from the file here; neither picture has been read.
    ASSERT_TRUE(waitForIndexedCount(2));

    // Must come before the new capture. Storing that capture's text makes the manager write the
    // file, and this is where stale or missing texts could spread into it.
    GetParam().change(indexFile(), content);
    addPicture(QStringLiteral("c.png"), Qt::blue, 0);

    bool writtenEmpty = false;
    const auto fileTexts = [&] {
        QMap<QString, QString> texts;
        for (const QJsonValue& value : indexItems()) {
            const QString text = value.toObject().value(QStringLiteral("recognizedText")).toString().trimmed();
            // Stays set once an empty text was seen in any look at the file, so a text written
            // empty and repaired later still fails the test.
            writtenEmpty = writtenEmpty || text.isEmpty();
            texts.insert(QUrl(value.toObject().value(QStringLiteral("url")).toString()).fileName(), text);
        }
        return texts;
    };
    // A text that survived is the stored one; a lost text is the colour the recogniser reads from
    // the picture. Telling the two apart shows whether a capture was read again.
    const QMap<QString, QString> expected{
        {QStringLiteral("a.png"), GetParam().textsKept ? QStringLiteral("stored a.png") : QStringLiteral("#ff0000")},
        {QStringLiteral("b.png"), GetParam().textsKept ? QStringLiteral("stored b.png") : QStringLiteral("#00ff00")},
        {QStringLiteral("c.png"), QStringLiteral("#0000ff")}};
    EXPECT_TRUE(processEventsUntil([&] { return fileTexts() == expected; }, std::chrono::seconds(60)))
        << qPrintable(QStringList(fileTexts().values()).join(QLatin1Char('|')));
    EXPECT_FALSE(writtenEmpty);
    ASSERT_TRUE(waitUntilIdle());
    EXPECT_EQ(textsInMemory(), expected);
    QStringList answers = recognizer->answers();
    answers.sort();
    // The answers are sorted, as their order is not the point. With the texts kept, the new
    // capture alone was read; with the texts lost, all three were.
    EXPECT_EQ(answers, GetParam().textsKept ? QStringList{QStringLiteral("#0000ff")}
                                            : (QStringList{QStringLiteral("#0000ff"), QStringLiteral("#00ff00"), QStringLiteral("#ff0000")}));
}

INSTANTIATE_TEST_SUITE_P(
    Changes, OCRItemsManagerIndexChange,
    ::testing::Values(IndexChange{"TruncatedToNothing", [](const QString& path, const QByteArray&) { orvel::testing::writeFile(path, {}); }, false},
                      IndexChange{"CutToHalf",
                                  [](const QString& path, const QByteArray& content) {
                                      // Half of the JSON array has no closing bracket and no
                                      // longer parses, so neither text can be taken from it.
                                      ASSERT_TRUE(QFile(path).resize(content.size() / 2));
                                  },
                                  false},
                      IndexChange{"CopiedBackInPlace",
                                  [](const QString& path, const QByteArray& content) {
                                      // The file passes through a broken state before it is whole
                                      // again, as with a tool that empties a file and then fills
                                      // it. Whatever the index sees in between, both texts must
                                      // survive.
                                      ASSERT_TRUE(QFile(path).resize(content.size() / 2));
                                      orvel::testing::writeFile(path, content);
                                  },
                                  true}),
    [](const ::testing::TestParamInfo<IndexChange>& sample) { return std::string(sample.param.name); });

// A backup restore or sync tool writes a new index beside the file and
// renames it over the file while the popover searches: the next search
// reads the new texts, and the next capture's text is written beside them,
// not over them with the texts of before.
TEST_F(OCRItemsManagerTest, AnIndexRenamedOverTheFileIsSearchedAtOnceAndKept)
{
    const auto recognizer = std::make_shared<ScriptedRecognizer>();
    useRecognizer(recognizer);
    addPicture(QStringLiteral("a.png"), Qt::red, 30);
    addPicture(QStringLiteral("b.png"), Qt::green, 20);
    writeFile(indexFile(), indexOf({{QStringLiteral("a.png"), QStringLiteral("stored a.png")},
                                    {QStringLiteral("b.png"), QStringLiteral("stored b.png")}}));
    startManager();
    ASSERT_TRUE(waitForIndexedCount(2));

    const QMap<QString, QString> restored{{QStringLiteral("a.png"), QStringLiteral("restored a.png")},
                                          {QStringLiteral("b.png"), QStringLiteral("restored b.png")}};
    // In the same folder as the index, since rename() replaces a file in one step within one file
    // system. A reader finds the old file or the new one, never a part of either.
    const QString beside = indexFile() + QStringLiteral(".restored");
    writeFile(beside, indexOf(restored));
    ASSERT_EQ(::rename(QFile::encodeName(beside).constData(), QFile::encodeName(indexFile()).constData()), 0);

    // Compared at once, without a wait: fetching a text must itself notice that another file now
    // has the index's name.
    EXPECT_EQ(textsInMemory(), restored);
    // Makes the manager write the index again, which must add to the restored texts and not bring
    // back the earlier ones.
    addPicture(QStringLiteral("c.png"), Qt::blue, 0);
    QMap<QString, QString> expected = restored;
    expected.insert(QStringLiteral("c.png"), QStringLiteral("#0000ff"));
    const auto fileTexts = [] {
        QMap<QString, QString> texts;
        for (const QJsonValue& value : indexItems())
            texts.insert(QUrl(value.toObject().value(QStringLiteral("url")).toString()).fileName(),
                         value.toObject().value(QStringLiteral("recognizedText")).toString().trimmed());
        return texts;
    };
    EXPECT_TRUE(processEventsUntil([&] { return fileTexts() == expected; }, std::chrono::seconds(60)))
        << qPrintable(QStringList(fileTexts().values()).join(QLatin1Char('|')));
    ASSERT_TRUE(waitUntilIdle());
    EXPECT_EQ(textsInMemory(), expected);
    // The restored items count as indexed, so their pictures are not read again.
    EXPECT_EQ(recognizer->answers(), QStringList{QStringLiteral("#0000ff")});
}

// A reading that ended has its task gone before its text is stored on the
// index's queue; a look at the whole library queued before that storing
// (the index was read again) must not read the capture a second time.
TEST_F(OCRItemsManagerTest, ACaptureWhoseTextWaitsToBeStoredIsNotReadAgain)
{
    const auto recognizer = std::make_shared<ScriptedRecognizer>();
    useRecognizer(recognizer);
    addPicture(QStringLiteral("a.png"), Qt::red, 30);
    addPicture(QStringLiteral("b.png"), Qt::green, 20);
    // The index knows b.png alone, so a.png is the one capture to read.
    const QByteArray content = indexOf({{QStringLiteral("b.png"), QStringLiteral("stored b.png")}});
    writeFile(indexFile(), content);
    setModificationTime(indexFile(), QDateTime::currentDateTime().addSecs(-60));
    recognizer->hold();
    // A failed ASSERT leaves the test at once. This runs before TearDown then, so the held reading
    // is let go before the manager ends.
    const auto releaseOnFailure = qScopeGuard([&] { recognizer->release(); });
    startManager();
    ASSERT_TRUE(recognizer->waitForStarted(1));

    std::promise<void> letGo;
    // Occupies the index's own queue until letGo is set. What is queued meanwhile waits behind it
    // in order: first the look at the library, then the storing of the text that was read.
    processQueue(QStringLiteral("com.orvel.OCRItemsManagerQueue"), QueuePriority::background)
        .async([held = letGo.get_future().share()] { held.wait(); });
    auto letGoOnFailure = qScopeGuard([&] { letGo.set_value(); });
    // Written again in place: the index reads it again and queues a look at
    // the whole library.
    writeFile(indexFile(), content);
    // Fetching the text is what makes the index notice the rewritten file and queue its look at
    // the library. It must happen before the release below, so that the look is queued ahead of
    // the storing.
    ASSERT_EQ(textsInMemory().value(QStringLiteral("b.png")), QStringLiteral("stored b.png"));
    recognizer->release();
    // The reading has ended, but its text still waits behind the blocked queue. This is the gap in
    // which the capture has neither a task nor a stored text.
    ASSERT_TRUE(processEventsUntil([&] {
        return m_manager->imagesProcessingStatus().value() == OCRItemsProcessingStatus::completed();
    })) << "the reading's task is gone";
    // Dismissed first, because a promise can be set once: a second set_value when the guard runs
    // would throw out of a destructor and end the process.
    letGoOnFailure.dismiss();
    letGo.set_value();

    ASSERT_TRUE(waitForIndexedCount(2));
    ASSERT_TRUE(waitUntilIdle());
    // One answer for a.png: the look at the library that ran in the gap did not queue it again.
    EXPECT_EQ(recognizer->answers(), QStringList{QStringLiteral("#ff0000")});
}

TEST_F(OCRItemsManagerTest, FilesCopiedInLaterAreIndexedAndClearingTheCacheDeletesTheFileUntilTheNextResult)
{
    const auto recognizer = std::make_shared<ScriptedRecognizer>();
    useRecognizer(recognizer);
    addPicture(QStringLiteral("first.png"), Qt::red, 10);
    startManager();
    ASSERT_TRUE(waitForIndexedCount(1));
    ASSERT_TRUE(processEventsUntil([&] { return indexItems().size() == 1; }));

    m_manager->clearCache();
    // The file goes a little after the call returns, so its absence is waited for.
    ASSERT_TRUE(processEventsUntil([&] { return !QFile::exists(indexFile()); }));
    // The address of the cache file stays the same while there is no such file.
    EXPECT_EQ(m_manager->cacheFileURL(), QUrl::fromLocalFile(indexFile()));
    addPicture(QStringLiteral("second.png"), Qt::blue, 0);

    ASSERT_TRUE(waitForIndexedCount(2));
    // The file comes back with both items although one picture was new: clearing removed the file
    // and kept the items in memory. The answers below show that the first picture was read once.
    ASSERT_TRUE(processEventsUntil([&] { return indexItems().size() == 2; }));
    EXPECT_EQ(recognizer->answers(), (QStringList{QStringLiteral("#ff0000"), QStringLiteral("#0000ff")}));
}

// A capture saved before the index starts, as the first screenshot of a
// session is, leaves the library's latest change a single new file: the index
// still reads every file of the library, not that one alone.
TEST_F(OCRItemsManagerTest, TheWholeLibraryIsIndexedWhenItsLatestChangeBeforeTheStartWasOneNewCapture)
{
    const auto recognizer = std::make_shared<ScriptedRecognizer>();
    useRecognizer(recognizer);
    addPicture(QStringLiteral("listed.png"), Qt::red, 60);
    // Declared before the subscriptions, whose callback writes into it, so that it is destroyed
    // after them.
    ScreenCaptureURLsGroup latest;
    CancellableSet subscriptions;
    subscriptions += m_services.store()->screenCaptureURLsGroupPublisher().sink(
        [&latest](const ScreenCaptureURLsGroup& group) { latest = group; });
    // The first file has to be listed alone. Otherwise both could arrive in the first listing and
    // there would be no later change to test.
    ASSERT_TRUE(processEventsUntil([&] { return latest.urls.size() == 1; }));
    addPicture(QStringLiteral("capture.png"), Qt::blue, 0);
    // Waits for the exact state in question: two files in the list, but a latest update that
    // speaks of added or removed items and not of the whole library.
    ASSERT_TRUE(processEventsUntil([&] {
        return latest.urls.size() == 2 && latest.latestUpdate.kind == ScreenCaptureUpdateType::Kind::itemsAddedRemoved;
    }));
    startManager();

    ASSERT_TRUE(waitForIndexedCount(2));
    ASSERT_TRUE(waitUntilIdle());
    // Both were read, the newer one first, so the start went by the full list and not by the
    // latest update.
    EXPECT_EQ(recognizer->answers(), (QStringList{QStringLiteral("#0000ff"), QStringLiteral("#ff0000")}));
}

TEST_F(OCRItemsManagerTest, IndexingThreadsRunAtTheLowestProcessorAndIdleDiskPriority)
{
    const auto recognizer = std::make_shared<ProbingRecognizer>(std::make_shared<ScriptedRecognizer>());
    useRecognizer(recognizer);
    addPicture(QStringLiteral("old.png"), Qt::red, 30);
    addPicture(QStringLiteral("new.png"), Qt::blue, 10);
    startManager();

    ASSERT_TRUE(waitForIndexedCount(2));
    const QList<ProbingRecognizer::Recognition> recognitions = recognizer->recognitions();
    ASSERT_EQ(recognitions.size(), 2);
    for (const ProbingRecognizer::Recognition& recognition : recognitions) {
        // The readings share one thread, which is where the one-at-a-time order comes from.
        EXPECT_EQ(recognition.threadId, recognitions.first().threadId);
        // The ordinary scheduling policy with the highest nice value, plus the idle disk class,
        // under which a thread gets the disk when no other wants it.
        EXPECT_EQ(recognition.priority.policy, SCHED_OTHER);
        EXPECT_EQ(recognition.priority.nice, 19);
        EXPECT_EQ(recognition.priority.ioClass, IOPRIO_CLASS_IDLE);
        // The recognising thread, which read the file too, and the index's
        // own are idle; the main thread is not.
        EXPECT_GE(recognition.idleThreads.size(), 2);
        EXPECT_TRUE(recognition.idleThreads.contains(recognition.threadId));
        // On Linux the process's own number is also the id of its main thread.
        EXPECT_FALSE(recognition.idleThreads.contains(getpid()));
    }
    EXPECT_EQ(orvel::testing::threadPriority(getpid()).policy, SCHED_OTHER);
}

// The quit cancels the reading under way, but a reading held off at
// background priority by a busy machine may not look at its request for a
// long time, and cannot be raised again. The recogniser here holds its reading whatever the
// cancel, as such a reading does: the quit ends without it, and the next
// start reads its file again and only that one.
TEST_F(OCRItemsManagerTest, AQuitDuringAReadingThatDoesNotReturnEndsAndTheNextStartReadsTheFileAgain)
{
    const auto scripted = std::make_shared<ScriptedRecognizer>();
    useRecognizer(scripted);
    addPicture(QStringLiteral("read.png"), Qt::red, 30);
    startManager();
    ASSERT_TRUE(waitForIndexedCount(1));
    // The text must be in the file before the first manager ends, or the next one would not know
    // the picture and would read it again.
    ASSERT_TRUE(processEventsUntil([&] { return indexItems().size() == 1; }));
    m_statusSubscription.cancel();
    m_manager.reset();

    // Wraps the same scripted recogniser, so its answers add up over all three managers in one
    // list.
    const auto starved = std::make_shared<ProbingRecognizer>(scripted);
    starved->hold();
    const auto releaseOnFailure = qScopeGuard([&] { starved->release(); });
    useRecognizer(starved);
    addPicture(QStringLiteral("unread.png"), Qt::blue, 10);
    startManager();
    // One recognition, that of unread.png; the picture already in the index was not queued.
    ASSERT_TRUE(processEventsUntil([&] { return starved->recognitions().size() == 1; }, std::chrono::seconds(60)));

    m_statusSubscription.cancel();
    std::atomic<bool> quitEnded = false;
    // The manager ends on a thread of its own, so that a quit that waited for the reading would
    // fail the test after a minute and not hang it. Events go on being processed here meanwhile.
    std::thread quit([&] {
        m_manager.reset();
        quitEnded = true;
    });
    const bool quitEndedFirst = processEventsUntil([&] { return quitEnded.load(); }, std::chrono::seconds(60));
    // Before the join: if the quit does wait for the reading, joining first would never return.
    // The assertion comes after the join, as leaving the test with a thread not joined would end
    // the process.
    starved->release();
    quit.join();
    ASSERT_TRUE(quitEndedFirst) << "the quit waited for the reading";
    // The reading ends after the quit, cancelled.
    ASSERT_TRUE(scripted->waitForStarted(2));

    useRecognizer(scripted);
    startManager();
    ASSERT_TRUE(waitForIndexedCount(2));
    ASSERT_TRUE(processEventsUntil([&] { return indexItems().size() == 2; }));
    // Each picture has one answer over the three runs. The cancelled reading of the blue one gave
    // none, so the last manager read it, and the red one was not read again.
    EXPECT_EQ(scripted->answers(), (QStringList{QStringLiteral("#ff0000"), QStringLiteral("#0000ff")}));
}

TEST_F(OCRItemsManagerTest, IndexingHoldsOneWarmEngineEvenForPagesTheUsersRecognitionShares)
{
    useRecognizer(std::make_shared<TextRecognizer>());
    // A page of many lines, which the user's own recognition would share out
    // among several engines.
    QStringList page;
    for (int line = 1; line <= 48; ++line)
        page.append(QStringLiteral("Line number %1 of the page").arg(line));
    addTextPicture(QStringLiteral("page.png"), page, 30, 16);
    addTextPicture(QStringLiteral("note.png"), {QStringLiteral("Quarterly report")}, 20);
    // The indexing thread may hold a warm engine of an earlier test's already.
    ASSERT_TRUE(endEnginesLeftWarm());
    // The engine stays for the count however long the reading takes.
    const IdleTimeForTest keptWarm(std::chrono::hours(1));
    startManager();

    ASSERT_TRUE(waitForIndexedCount(2));
    // Counts the engines on all threads: the second picture was read by the engine of the first,
    // and the long page started no helpers.
    EXPECT_EQ(TesseractEngine::startedCount(), 1);
}

// Each way the user captures, by the notifications that start and end it.
class OCRIndexingPauseTest : public OCRItemsManagerTest,
                             public ::testing::WithParamInterface<std::pair<QString, QString>> {};

TEST_P(OCRIndexingPauseTest, NoRecognitionStartsWhileTheUserCapturesAndTheRestFollowsAfter)
{
    const auto scripted = std::make_shared<ScriptedRecognizer>();
    const auto recognizer = std::make_shared<ProbingRecognizer>(scripted);
    useRecognizer(recognizer);
    addPicture(QStringLiteral("oldest.png"), Qt::red, 300);
    addPicture(QStringLiteral("middle.png"), Qt::blue, 200);
    addPicture(QStringLiteral("newest.png"), Qt::green, 100);
    recognizer->hold();
    const auto releaseOnFailure = qScopeGuard([&] { recognizer->release(); });
    startManager();
    // One reading is now under way and held, and two more wait. It is the newest picture, as the
    // order of the answers at the end shows.
    ASSERT_TRUE(processEventsUntil([&] { return recognizer->recognitions().size() == 1; }, std::chrono::seconds(60)));

    // Posted while the first reading is held. After the release the next one would follow at once,
    // and the pause could come too late to stop it.
    NotificationCenter::defaultCenter().post(GetParam().first);
    // The recognition under way may finish; no other starts.
    recognizer->release();
    ASSERT_TRUE(waitForIndexedCount(1));
    // Half a second in which a second reading would show if the pause did not hold.
    orvel::testing::processEventsFor(std::chrono::milliseconds(500));
    EXPECT_EQ(recognizer->recognitions().size(), 1);
    EXPECT_EQ(m_manager->storage()->items().size(), 1);

    NotificationCenter::defaultCenter().post(GetParam().second);
    ASSERT_TRUE(waitForIndexedCount(3));
    // The order goes on where it stopped, newest to oldest, and the pause made no picture be read
    // twice.
    EXPECT_EQ(scripted->answers(), (QStringList{QStringLiteral("#00ff00"), QStringLiteral("#0000ff"), QStringLiteral("#ff0000")}));
}

// The scene is announced by one notification and shown by another. Each must pause the index
// without the other, and the same notification ends both.
INSTANTIATE_TEST_SUITE_P(
    SceneAndRecording, OCRIndexingPauseTest,
    ::testing::Values(std::pair(NotificationNames::captureSceneShown, NotificationNames::captureSceneHidden),
                      std::pair(NotificationNames::captureSceneWillShow, NotificationNames::captureSceneHidden),
                      std::pair(NotificationNames::screencastStarted, NotificationNames::screencastStopped)));

namespace {

// The state letter of a process ('T' when stopped), or none once it is gone.
char processState(pid_t process)
{
    const QByteArray stat = readFile(QStringLiteral("/proc/%1/stat").arg(process));
    // The line reads as number, name in brackets, state. The name may itself hold spaces and
    // brackets, so the search is for the last one: in "12 (a) b) T 1" the state is two places
    // after it.
    const qsizetype nameEnd = stat.lastIndexOf(')');
    // An empty or cut line has no place for a state, and the check comes before at(), which must
    // not be called outside the content.
    return nameEnd < 0 || nameEnd + 2 >= stat.size() ? '\0' : stat.at(nameEnd + 2);
}

} // namespace

// A suite of its own, so that this test gets its own list of notifications instead of running with
// all those of the pause test.
class OCRReadingHoldTest : public OCRIndexingPauseTest {};

TEST_P(OCRReadingHoldTest, TheReadingUnderWayHoldsStillWhileTheUserCapturesAndEndsAfter)
{
    // The real recogniser, as the test is about the worker process it starts; the wrapper tells
    // which thread asked for the reading.
    const auto recognizer = std::make_shared<ProbingRecognizer>(std::make_shared<TextRecognizer>());
    useRecognizer(recognizer);
    // The worker's start alone, its models loaded, outlasts the wait for it.
    QStringList page;
    for (int line = 1; line <= 12; ++line)
        page.append(QStringLiteral("Line number %1 of the page").arg(line));
    addTextPicture(QStringLiteral("page.png"), page, 30, 20);
    // With a warm worker left from before, the reading could end before the pause is posted. A new
    // start gives the test time to find the process.
    ASSERT_TRUE(endEnginesLeftWarm());
    startManager();
    ASSERT_TRUE(processEventsUntil([&] { return recognizer->recognitions().size() == 1; }, std::chrono::seconds(60)));
    const pid_t readingThread = recognizer->recognitions().first().threadId;
    QList<pid_t> workers;
    // The worker is a child of the thread that reads, so it is looked for under that thread and
    // not among all processes.
    ASSERT_TRUE(processEventsUntil([&] { return !(workers = childProcessesOf(readingThread)).isEmpty(); }));
    const pid_t worker = workers.first();

    NotificationCenter::defaultCenter().post(GetParam().first);
    // Holding a reading means stopping its whole process, which Linux shows as state T. The stop
    // follows the notification a little later and is therefore waited for.
    ASSERT_TRUE(processEventsUntil([&] { return processState(worker) == 'T'; })) << "the reading went on";
    orvel::testing::processEventsFor(std::chrono::milliseconds(500));
    EXPECT_EQ(processState(worker), 'T');
    // No text may arrive while the worker is stopped, not even a part of one.
    EXPECT_TRUE(m_manager->storage()->items().isEmpty());

    NotificationCenter::defaultCenter().post(GetParam().second);
    ASSERT_TRUE(waitForIndexedCount(1));
    // The last line of the page is there, so the stopped reading went on to its end and was not
    // cut short.
    EXPECT_TRUE(m_manager->storage()->items().begin()->recognizedText.read().value_or(QString()).contains(QStringLiteral("Line number 12")));
}

INSTANTIATE_TEST_SUITE_P(
    SceneAndRecording, OCRReadingHoldTest,
    ::testing::Values(std::pair(NotificationNames::captureSceneWillShow, NotificationNames::captureSceneHidden),
                      std::pair(NotificationNames::screencastStarted, NotificationNames::screencastStopped)));

TEST_F(OCRItemsManagerTest, AFileTheIndexNamesIsNotOpenedAgainWhileNewFilesAreIndexed)
{
    const auto recognizer = std::make_shared<ScriptedRecognizer>();
    useRecognizer(recognizer);
    addPicture(QStringLiteral("known.png"), Qt::red, 30);
    addPicture(QStringLiteral("fresh.png"), Qt::blue, 10);
    const QUrl known = QUrl::fromLocalFile(libraryFile(QStringLiteral("known.png")));
    // The index already names this file when the manager starts; fresh.png is the one that has to
    // be read.
    writeFile(indexFile(), QJsonDocument(QJsonArray{
                                             OCRItem{HashGenerator::hashValue(known).value(), known,
                                                     QStringLiteral("stored before")}.toJson().value()})
                               .toJson());
    // Not blocking, so that the read at the end returns at once when there is no event.
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    // Placed after the test has written and hashed the file itself and before the manager starts,
    // so what it reports comes from the indexing.
    ASSERT_GE(inotify_add_watch(watch, QFile::encodeName(known.toLocalFile()).constData(), IN_OPEN | IN_ACCESS), 0);
    startManager();

    ASSERT_TRUE(waitForIndexedCount(2));
    ASSERT_TRUE(waitUntilIdle());
    EXPECT_EQ(recognizer->answers(), QStringList{QStringLiteral("#0000ff")});
    char events[4096];
    // Without a waiting event a read that may not block fails with -1. A positive size would mean
    // that the file was opened or read since the watch began.
    EXPECT_LT(read(watch, events, sizeof events), 0) << "the indexed file was opened again";
    close(watch);
}
