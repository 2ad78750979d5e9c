#include "app/library/ocr/OCRItemsManager.h"
#include "app/library/ocr/TextRecognizer.h"
#include "app/library/ocr/tests/OcrTestSupport.h"

#include "OrvelShared/foundation/captures/HashGenerator.h"
#include "Platform/testing/DamagedFiles.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace orvel;
using namespace orvel::testing;

namespace {

// The index manager over the real capture store, library folder and index
// file of the test's home; the recogniser is the real one or a scripted one.
class OCRItemsManagerTest : public ::testing::Test {
protected:
    void SetUp() override { QDir().mkpath(LibraryServices::libraryFolder()); }
    void TearDown() override
    {
        m_statusSubscription.cancel();
        m_manager.reset();
    }

    void useRecognizer(std::shared_ptr<TextRecognizerService> recognizer)
    {
        ServiceContainer::shared().registerInstance<TextRecognizerService>(QStringLiteral("textRecognizerService"),
                                                                           std::move(recognizer));
    }

    void startManager()
    {
        m_manager = std::make_shared<OCRItemsManager>();
        m_statusSubscription = m_manager->itemsProcessingStatus().sink([this](const OCRProcessingStatus& status) {
            std::lock_guard lock(m_mutex);
            if (m_statuses.isEmpty() || !(m_statuses.last() == status))
                m_statuses.append(status);
        });
    }

    static QString libraryFile(const QString& name) { return fileIn(LibraryServices::libraryFolder(), name); }
    static QString indexFile() { return fileIn(LibraryServices::internalFolder(), QStringLiteral("ocr_menu_items_data.json")); }

    // A picture of one colour, its content modification the given seconds ago.
    static void addPicture(const QString& name, const QColor& color, int secondsAgo)
    {
        ASSERT_TRUE(filledImage(QSize(16, 16), color).save(libraryFile(name), "PNG"));
        setAge(libraryFile(name), secondsAgo);
    }
    static void setAge(const QString& path, int secondsAgo)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-secondsAgo), QFileDevice::FileModificationTime));
    }

    static QJsonArray indexItems() { return QJsonDocument::fromJson(readFile(indexFile())).array(); }

    bool waitForIndexedCount(qsizetype count) const
    {
        return processEventsUntil([&] { return m_manager->storage()->allItems().value().size() == count; },
                                  std::chrono::seconds(60));
    }
    bool waitUntilIdle() const
    {
        return processEventsUntil(
            [&] {
                std::lock_guard lock(m_mutex);
                return m_statuses.size() > 1 && m_statuses.last() == OCRProcessingStatus{0, 0};
            },
            std::chrono::seconds(60));
    }
    QList<OCRProcessingStatus> statuses() const
    {
        std::lock_guard lock(m_mutex);
        return m_statuses;
    }

    LibraryServices m_services;
    std::shared_ptr<OCRItemsManager> m_manager;
    mutable std::mutex m_mutex;
    QList<OCRProcessingStatus> m_statuses;
    Cancellable m_statusSubscription;
};

} // namespace

TEST_F(OCRItemsManagerTest, WritesTheRecognisedTextOfEachLibraryImageToTheIndexFile)
{
    useRecognizer(std::make_shared<TextRecognizer>());
    ASSERT_TRUE(renderedText({QStringLiteral("Quarterly report")}).save(libraryFile(QStringLiteral("Screen Shot one.png"))));
    ASSERT_TRUE(renderedText({QStringLiteral("Invoice total")}).save(libraryFile(QStringLiteral("two.jpeg"))));
    startManager();

    ASSERT_TRUE(waitForIndexedCount(2));
    ASSERT_TRUE(processEventsUntil([&] { return indexItems().size() == 2; }));

    QHash<QString, QJsonObject> byURL;
    for (const QJsonValue& value : indexItems())
        byURL.insert(value.toObject().value(QStringLiteral("url")).toString(), value.toObject());
    const QUrl first = QUrl::fromLocalFile(libraryFile(QStringLiteral("Screen Shot one.png")));
    const QString firstURL = QString::fromUtf8(first.toEncoded());
    ASSERT_TRUE(byURL.contains(firstURL)) << qPrintable(byURL.keys().join(' '));
    EXPECT_TRUE(firstURL.contains(QStringLiteral("Screen%20Shot%20one.png")));
    EXPECT_EQ(byURL[firstURL].value(QStringLiteral("id")).toString(), HashGenerator::hashValue(first).value());
    EXPECT_EQ(byURL[firstURL].value(QStringLiteral("recognizedText")).toString(), QStringLiteral("Quarterly report\n"));
    ASSERT_TRUE(processEventsUntil([&] { return m_manager->latestItemRecognized().value().has_value(); }));
}

TEST_F(OCRItemsManagerTest, RecognisesTheNewestFilesFirstOneAtATime)
{
    const auto recognizer = std::make_shared<ScriptedRecognizer>();
    useRecognizer(recognizer);
    addPicture(QStringLiteral("old.png"), Qt::red, 300);
    addPicture(QStringLiteral("newest.png"), Qt::green, 10);
    addPicture(QStringLiteral("middle.png"), Qt::blue, 100);
    recognizer->hold();
    startManager();

    ASSERT_TRUE(recognizer->waitForStarted(1));
    ASSERT_TRUE(processEventsUntil([&] { return statuses().contains(OCRProcessingStatus{3, 0}); }));
    recognizer->release();

    ASSERT_TRUE(waitForIndexedCount(3));
    ASSERT_TRUE(waitUntilIdle());
    EXPECT_EQ(recognizer->answers(), (QStringList{QStringLiteral("#00ff00"), QStringLiteral("#0000ff"), QStringLiteral("#ff0000")}));
    const QList<OCRProcessingStatus> seen = statuses();
    EXPECT_EQ(seen.mid(seen.indexOf(OCRProcessingStatus{3, 0})),
              (QList<OCRProcessingStatus>{{3, 0}, {2, 0}, {1, 0}, {0, 0}}));
    EXPECT_EQ(m_manager->imagesProcessingStatus().value(), OCRItemsProcessingStatus::completed());
}

TEST_F(OCRItemsManagerTest, WithTextRecognitionOffNothingIsQueued)
{
    const auto recognizer = std::make_shared<ScriptedRecognizer>();
    useRecognizer(recognizer);
    m_services.settings->enableOCRFeature().set(false);
    addPicture(QStringLiteral("shot.png"), Qt::red, 10);
    startManager();
    const auto store = m_services.store();
    ASSERT_TRUE(processEventsUntil([&] { return store->screenCaptureURLsGroup().urls.size() == 1; }));
    addPicture(QStringLiteral("later.png"), Qt::blue, 0);
    ASSERT_TRUE(processEventsUntil([&] { return store->screenCaptureURLsGroup().urls.size() == 2; }));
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
    writeFile(indexFile(), R"([{"id":"abc","url":"file:///gone.png"},)");
    startManager();

    ASSERT_TRUE(waitForIndexedCount(1));
    ASSERT_TRUE(processEventsUntil([&] { return indexItems().size() == 1; }));
    EXPECT_EQ(asideCopies(indexFile()), QList<QByteArray>{QByteArray(R"([{"id":"abc","url":"file:///gone.png"},)")});
    EXPECT_EQ(m_services.log->errors().size(), 1);
    EXPECT_EQ(recognizer->answers(), QStringList{QStringLiteral("#ff0000")});
}

TEST_F(OCRItemsManagerTest, IndexedFilesAreSkippedFailuresAreStoredEmptyAndDeletedFilesPruned)
{
    const auto recognizer = std::make_shared<ScriptedRecognizer>();
    useRecognizer(recognizer);
    addPicture(QStringLiteral("known.png"), Qt::red, 30);
    writeFile(libraryFile(QStringLiteral("broken.png")), "words, not pixels");
    const QUrl known = QUrl::fromLocalFile(libraryFile(QStringLiteral("known.png")));
    const QJsonArray stored{
        OCRItem{HashGenerator::hashValue(known).value(), known, QStringLiteral("stored before")}.toJson(),
        OCRItem{QStringLiteral("d41d8cd98f00b204e9800998ecf8427e"),
                QUrl::fromLocalFile(libraryFile(QStringLiteral("deleted.png"))), QStringLiteral("secret")}
            .toJson(),
    };
    writeFile(indexFile(), QJsonDocument(stored).toJson());
    startManager();

    ASSERT_TRUE(processEventsUntil([&] {
        const OCRItemSet items = m_manager->storage()->allItems().value();
        return items.size() == 2 && items.contains(OCRItem{HashGenerator::hashValue(QUrl::fromLocalFile(
                                                                libraryFile(QStringLiteral("broken.png")))).value(),
                                                            QUrl::fromLocalFile(libraryFile(QStringLiteral("broken.png"))),
                                                            {}});
    }, std::chrono::seconds(30)));
    const auto storedTexts = [] {
        QStringList texts;
        for (const QJsonValue& value : indexItems())
            texts.append(value.toObject().value(QStringLiteral("recognizedText")).toString());
        texts.sort();
        return texts;
    };
    // The deleted capture's text is gone from the file too.
    EXPECT_TRUE(processEventsUntil([&] { return storedTexts() == QStringList{QString(), QStringLiteral("stored before")}; }))
        << qPrintable(storedTexts().join(QLatin1Char('|')));
    EXPECT_TRUE(recognizer->answers().isEmpty());
}

TEST_F(OCRItemsManagerTest, OnlyImagesByTheirExtensionInAnyCaseAreIndexedByDefault)
{
    const auto recognizer = std::make_shared<ScriptedRecognizer>();
    useRecognizer(recognizer);
    addPicture(QStringLiteral("SHOT.JPG"), Qt::red, 10);
    for (const QString& name : {QStringLiteral("photo.heic"), QStringLiteral("doc.pdf"), QStringLiteral("notes.txt")})
        ASSERT_TRUE(filledImage(QSize(16, 16), Qt::blue).save(libraryFile(name), "PNG"));
    writeAnimation(libraryFile(QStringLiteral("clip.gif")), {filledImage(QSize(16, 16), Qt::green)});
    startManager();

    ASSERT_TRUE(waitForIndexedCount(1));
    orvel::testing::processEventsFor(std::chrono::milliseconds(300));
    EXPECT_EQ(recognizer->answers(), QStringList{QStringLiteral("#ff0000")});
    EXPECT_EQ(m_manager->storage()->allItems().value().begin()->url.fileName(), QStringLiteral("SHOT.JPG"));
}

TEST_F(OCRItemsManagerTest, MoviesAndGifsWaitUntilNoImageIsQueued)
{
    const auto recognizer = std::make_shared<ScriptedRecognizer>();
    useRecognizer(recognizer);
    m_services.settings->setOcrRecognitionObjects(OCRRecognitionObjects::screenshotsAndMovies);
    // The GIF is the newest file, yet the image goes first.
    addPicture(QStringLiteral("image.png"), Qt::red, 60);
    writeAnimation(libraryFile(QStringLiteral("clip.gif")), {filledImage(QSize(16, 16), Qt::green)});
    recognizer->hold();
    startManager();

    ASSERT_TRUE(recognizer->waitForStarted(1));
    ASSERT_TRUE(processEventsUntil([&] { return statuses().contains(OCRProcessingStatus{1, 1}); }));
    orvel::testing::processEventsFor(std::chrono::milliseconds(200));
    EXPECT_EQ(recognizer->startedCount(), 1);
    recognizer->release();

    ASSERT_TRUE(waitForIndexedCount(2));
    ASSERT_EQ(recognizer->answers().size(), 2);
    EXPECT_EQ(recognizer->answers().first(), QStringLiteral("#ff0000"));
    ASSERT_TRUE(waitUntilIdle());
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
    ASSERT_TRUE(processEventsUntil([&] { return !QFile::exists(indexFile()); }));
    EXPECT_EQ(m_manager->cacheFileURL(), QUrl::fromLocalFile(indexFile()));
    addPicture(QStringLiteral("second.png"), Qt::blue, 0);

    ASSERT_TRUE(waitForIndexedCount(2));
    ASSERT_TRUE(processEventsUntil([&] { return indexItems().size() == 2; }));
    EXPECT_EQ(recognizer->answers(), (QStringList{QStringLiteral("#ff0000"), QStringLiteral("#0000ff")}));
}
