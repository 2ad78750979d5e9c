/*
 * Tests bringing files and images from the clipboard into the library folder, with real files in
 * the test's own home. A paste test fills the clipboard, calls pasteFromPasteboard and runs the
 * event loop until the folder holds the expected number of entries, as pasted content may arrive
 * later. importFile and importImageData are also called directly, and their results are checked at
 * once. Recorded log messages and share requests show what followed the copying.
 */
#include "app/library/PasteboardInputManager.h"

#include "app/library/tests/LibraryTestSupport.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImageReader>
#include <QMimeData>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>

namespace orvel {
namespace {

using namespace std::chrono_literals;
using testing::LibraryServices;
using testing::entryNames;
using testing::fileIn;
using testing::processEventsUntil;

// The result is empty when Qt has no writer for the format, which the TIFF test relies on.
QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return data;
}

class PasteboardImportTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_outside.isValid()); }

    // Writes the relative path as the content, so two files of the same name can be told apart.
    QUrl outsideFile(const QString& relativePath)
    {
        testing::writeFile(m_outside.filePath(relativePath), relativePath.toUtf8());
        return QUrl::fromLocalFile(m_outside.filePath(relativePath));
    }

    static void copyToClipboard(const QList<QUrl>& urls)
    {
        // The clipboard takes ownership of the object, so a new one is made for each copy.
        auto* content = new QMimeData;
        content->setUrls(urls);
        QGuiApplication::clipboard()->setMimeData(content);
    }

    static QStringList library() { return entryNames(LibraryServices::libraryFolder()); }

    // False when the count isn't reached in time. It stops at the first match, so a test that must
    // rule out later arrivals has to wait on afterwards.
    bool libraryHolds(int count) const { return processEventsUntil([&] { return library().size() == count; }); }

    // Declared before the manager, so the services are registered when it is made and outlive it.
    LibraryServices m_services;
    PasteboardInputManager m_manager;
    QTemporaryDir m_outside;
};

TEST_F(PasteboardImportTest, PastedFilesArriveInTheClipboardsOrderUnderFreeNames)
{
    testing::writeFile(fileIn(LibraryServices::libraryFolder(), QStringLiteral("notes.txt")), "older");
    const QUrl first = outsideFile(QStringLiteral("one/shot.png"));
    const QUrl second = outsideFile(QStringLiteral("two/shot.png"));
    copyToClipboard({first, second, outsideFile(QStringLiteral("notes.txt"))});

    m_manager.pasteFromPasteboard();

    // One older file and three pasted ones make four. notes.txt is taken already, so the pasted
    // one becomes notes_(1).txt; of the two shots the first on the clipboard keeps the plain name.
    ASSERT_TRUE(libraryHolds(4));
    EXPECT_EQ(library(), QStringList({QStringLiteral("notes.txt"), QStringLiteral("notes_(1).txt"), QStringLiteral("shot.png"),
                                      QStringLiteral("shot_(1).png")}));
    EXPECT_EQ(testing::readFile(fileIn(LibraryServices::libraryFolder(), QStringLiteral("shot.png"))), "one/shot.png");
    EXPECT_EQ(testing::readFile(fileIn(LibraryServices::libraryFolder(), QStringLiteral("shot_(1).png"))), "two/shot.png");
    EXPECT_TRUE(processEventsUntil([&] {
        return m_services.log->messages().count(QStringLiteral("File from the pasteboard is copied to store")) == 3;
    }));
}

TEST_F(PasteboardImportTest, APastedImageBecomesARealPngScreenShotTakenFromTheTiffWhenItCanBeRead)
{
    // Without Qt's TIFF plugin the TIFF can't be made or read, and the PNG is taken.
    const QByteArray tiff = encoded(testing::filledImage(QSize(6, 4), Qt::red), "TIFF");
    // Red stands for the TIFF and blue for the PNG; unreadable TIFF data leaves the PNG as the
    // expected source.
    const QColor expected = QImage::fromData(tiff).isNull() ? QColor(Qt::blue) : QColor(Qt::red);
    auto* content = new QMimeData;
    content->setData(QStringLiteral("image/png"), encoded(testing::filledImage(QSize(6, 4), Qt::blue), "PNG"));
    content->setData(QStringLiteral("image/tiff"), tiff);
    QGuiApplication::clipboard()->setMimeData(content);

    m_manager.pasteFromPasteboard();

    ASSERT_TRUE(libraryHolds(1));
    const QString name = library().first();
    EXPECT_TRUE(name.startsWith(QStringLiteral("Screen Shot ")) && name.endsWith(QStringLiteral(".png"))) << qPrintable(name);
    const QString path = fileIn(LibraryServices::libraryFolder(), name);
    // The format is found from the content, so TIFF data under a .png name would fail here.
    EXPECT_EQ(QImageReader::imageFormat(path), "png");
    EXPECT_EQ(QImage(path).pixelColor(3, 2), expected);
    EXPECT_TRUE(processEventsUntil([&] {
        return m_services.log->messages().contains(QStringLiteral("Image data from the pasteboard is pasted to store."));
    }));
}

TEST_F(PasteboardImportTest, PastesWithinASecondOfATakenOneAreIgnored)
{
    copyToClipboard({outsideFile(QStringLiteral("first.png"))});
    m_manager.pasteFromPasteboard();
    testing::processEventsFor(500ms);
    copyToClipboard({outsideFile(QStringLiteral("second.png"))});
    m_manager.pasteFromPasteboard();
    testing::processEventsFor(600ms);
    EXPECT_EQ(library(), QStringList({QStringLiteral("first.png")}));

    // About 1.1 seconds after the first paste but 0.6 after the second: that this one is taken
    // shows that an ignored paste doesn't start the second anew.
    copyToClipboard({outsideFile(QStringLiteral("third.png"))});
    m_manager.pasteFromPasteboard();
    ASSERT_TRUE(libraryHolds(2));
    EXPECT_EQ(library(), QStringList({QStringLiteral("first.png"), QStringLiteral("third.png")}));
}

TEST_F(PasteboardImportTest, ATextPasteImportsNothingButStillStartsTheGuard)
{
    QGuiApplication::clipboard()->setText(QStringLiteral("just words"));
    // Nothing is imported here, yet the file pasted right after is refused: the guard starts with
    // the paste, not with a stored file.
    m_manager.pasteFromPasteboard();
    copyToClipboard({outsideFile(QStringLiteral("soon.png"))});
    m_manager.pasteFromPasteboard();

    testing::processEventsFor(300ms);
    EXPECT_TRUE(library().isEmpty());
}

TEST_F(PasteboardImportTest, OnlyRegularFilesAreTakenFromPastedAddresses)
{
    QDir(m_outside.path()).mkpath(QStringLiteral("folder/inside"));
    copyToClipboard({QUrl::fromLocalFile(m_outside.filePath(QStringLiteral("folder"))), QUrl(QStringLiteral("https://example.com/a.png")),
                     outsideFile(QStringLiteral("real.png"))});

    m_manager.pasteFromPasteboard();

    ASSERT_TRUE(libraryHolds(1));
    // Time for the folder or the web address to show up wrongly after the real file.
    testing::processEventsFor(200ms);
    EXPECT_EQ(library(), QStringList({QStringLiteral("real.png")}));
}

TEST_F(PasteboardImportTest, TwoImagesInOneSecondKeepBothFiles)
{
    const QByteArray picture = encoded(testing::filledImage(QSize(3, 3), Qt::green), "PNG");
    // Direct imports aren't held back by the one-second guard of pasting; data that is no image
    // gives false and adds no file.
    EXPECT_TRUE(m_manager.importImageData(picture));
    EXPECT_TRUE(m_manager.importImageData(picture));
    EXPECT_FALSE(m_manager.importImageData("no image at all"));

    EXPECT_EQ(library().size(), 2);
}

class SignedInPasteTest : public PasteboardImportTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SignedInPasteTest, ImportedItemsAreSharedOnlyWhileSignedIn)
{
    m_services.account->setSignedIn(GetParam());
    ASSERT_TRUE(m_manager.importFile(outsideFile(QStringLiteral("file.png"))));
    ASSERT_TRUE(m_manager.importImageData(encoded(testing::filledImage(QSize(3, 3), Qt::green), "PNG")));

    const QStringList requests = m_services.shareService->requests();
    if (!GetParam()) {
        EXPECT_TRUE(requests.isEmpty());
        return;
    }
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[0], QStringLiteral("share ") + fileIn(LibraryServices::libraryFolder(), QStringLiteral("file.png")));
    // The screenshot's full name isn't known beforehand, so only its beginning is compared.
    EXPECT_TRUE(requests[1].startsWith(QStringLiteral("share ") + fileIn(LibraryServices::libraryFolder(), QStringLiteral("Screen Shot "))));
}

INSTANTIATE_TEST_SUITE_P(Account, SignedInPasteTest, ::testing::Bool(),
                         [](const auto& test) { return test.param ? "signedIn" : "signedOut"; });

} // namespace
} // namespace orvel
