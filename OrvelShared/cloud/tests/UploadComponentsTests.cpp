#include "OrvelShared/cloud/APISettings.h"
#include "OrvelShared/cloud/ShareURLHelper.h"
#include "OrvelShared/cloud/UploadTaskComponents.h"
#include "OrvelShared/foundation/captures/OtherItem.h"
#include "OrvelShared/foundation/captures/Screenshot.h"
#include "OrvelShared/foundation/files/LocalFilesManager.h"

#include "Platform/container/ServiceContainer.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QCryptographicHash>
#include <QImage>
#include <QTemporaryDir>

using namespace orvel;

namespace {

class UploadComponentsTest : public ::testing::Test {
protected:
    // The container is one shared object for the whole process, so it is emptied before the test's
    // settings are registered and again in TearDown; otherwise one test's host could reach the
    // next.
    void SetUp() override
    {
        ServiceContainer::shared().removeAll();
        ServiceContainer::shared().registerService<APISettingsService>(
            QStringLiteral("apiSettingsService"), [] { return std::make_shared<APISettings>(QStringLiteral("https://c.example")); });
    }
    void TearDown() override { ServiceContainer::shared().removeAll(); }

    // The QFile closes when it leaves this scope, which writes out its buffer, so the bytes are on
    // disk once the caller has the address.
    QUrl write(const QString& name, const QByteArray& bytes)
    {
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return QUrl::fromLocalFile(file.fileName());
    }

    // Encodes a real picture in the given format, so that a file's bytes agree with the extension
    // the test gives it.
    static QByteArray image(const char* format)
    {
        QImage picture(2, 2, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        picture.save(&buffer, format);
        return bytes;
    }

    QTemporaryDir folder;
    ShareURLHelper shareURLs;
    LocalFilesManager files;
};

// Answers no share URL.
class NoShareHost final : public ShareURLHelperService {
public:
    std::optional<QUrl> generateShareURL(const ScreenCapture&) const override { return std::nullopt; }
    std::optional<QUrl> generateThumbnailShareURL(const ScreenCapture&) const override { return std::nullopt; }
    std::optional<QUrl> generateHTMLShareURL(const ScreenCapture&) const override { return std::nullopt; }
    // Calls back at once on the caller's thread and leaves the pool unused.
    void getShareURL(std::shared_ptr<const ScreenCapture>, QThreadPool&, std::function<void(std::optional<QUrl>)> completion) const override
    {
        completion(std::nullopt);
    }
};

} // namespace

TEST_F(UploadComponentsTest, AScreenshotIsNamedByItsContentAndTypedByItsFile)
{
    // Both rows are passed as screenshots, a type whose own content type is image/png. The JPEG
    // row shows that the file's own type wins over it.
    struct Case {
        const char* name;
        const char* format;
        QString contentType;
    };
    for (const Case& example : {Case{"Screen Shot 2024-03-05 at 2.07.09 PM.png", "PNG", QStringLiteral("image/png")},
                                Case{"Screen Shot 2024-03-05 at 2.07.10 PM.jpg", "JPEG", QStringLiteral("image/jpeg")}}) {
        const QByteArray bytes = image(example.format);
        const Screenshot shot(write(QString::fromUtf8(example.name), bytes));
        const auto components = UploadTaskComponents::components(shot, ShareResourceType::screenshot(), shareURLs, files);
        ASSERT_TRUE(components.isSuccess()) << example.name;
        // The expected remote name is worked out here independently: the MD5 of the bytes in hex,
        // a dot and the file's extension. The user's file name lives on in originalName alone.
        const QString md5 = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
        EXPECT_EQ(components.value().contentType, example.contentType);
        EXPECT_EQ(components.value().fileSize, bytes.size());
        EXPECT_EQ(components.value().originalName(), QString::fromUtf8(example.name));
        EXPECT_EQ(components.value().remoteName(), md5 + QLatin1Char('.') + shot.fileExtension());
        EXPECT_EQ(components.value().uploadURL.toString(), QStringLiteral("https://c.example/") + components.value().remoteName());
    }
}

TEST_F(UploadComponentsTest, MissingFactsAreNamedInOrder)
{
    // The path lies in the test's folder, but no file was written there.
    const OtherItem gone(QUrl::fromLocalFile(folder.filePath(QStringLiteral("gone.txt"))));
    EXPECT_EQ(UploadTaskComponents::components(gone, ShareResourceType::other(QStringLiteral("txt")), NoShareHost(), files).error(),
              ShareServiceError::shareURLisAbsent)
        << "no share URL is checked before the file";
    // Even the real helper has no address for this file: the name in it comes from the content,
    // which cannot be read. The missing file therefore shows as a missing address, not as a
    // missing size.
    EXPECT_EQ(UploadTaskComponents::components(gone, ShareResourceType::other(QStringLiteral("txt")), shareURLs, files).error(),
              ShareServiceError::shareURLisAbsent);

    // The file is replaced by a folder after its share URL was made.
    const OtherItem item(write(QStringLiteral("a.txt"), "text"));
    // The file exists and its address can be made, so the size is the first fact to be missing.
    // Overriding getFileSize stands for a file that goes away between the two steps.
    class VanishingFiles final : public LocalFilesManager {
    public:
        std::optional<qint64> getFileSize(const QUrl&) const override { return std::nullopt; }
    };
    EXPECT_EQ(UploadTaskComponents::components(item, ShareResourceType::other(QStringLiteral("txt")), shareURLs, VanishingFiles()).error(),
              ShareServiceError::cantGetUploadFileSize);
}

TEST(ShareResourceTypeTest, ContentTypesAndProgress)
{
    // The preview and the page of a recording are the two rows without progress of their own. An
    // empty or unknown extension falls back to application/octet-stream.
    struct Case {
        ShareResourceType type;
        QString contentType;
        bool showProgress;
    };
    for (const Case& example : {
             Case{ShareResourceType::screenshot(), QStringLiteral("image/png"), true},
             Case{ShareResourceType::screencastThumbnail(), QStringLiteral("image/png"), false},
             Case{ShareResourceType::screencastHTML(), QStringLiteral("text/html"), false},
             Case{ShareResourceType::screencastVideo(), QStringLiteral("video/mp4"), true},
             Case{ShareResourceType::gif(), QStringLiteral("image/gif"), true},
             Case{ShareResourceType::other(QStringLiteral("txt")), QStringLiteral("text/plain"), true},
             Case{ShareResourceType::other(QStringLiteral("mov")), QStringLiteral("video/quicktime"), true},
             Case{ShareResourceType::other(QString()), QStringLiteral("application/octet-stream"), true},
             Case{ShareResourceType::other(QStringLiteral("zzqq")), QStringLiteral("application/octet-stream"), true},
         }) {
        EXPECT_EQ(example.type.contentType(), example.contentType);
        EXPECT_EQ(example.type.showProgress(), example.showProgress) << example.contentType.toStdString();
    }
    // The lookup itself reports an unknown or empty extension as no value; the fallback seen above
    // is added by contentType().
    EXPECT_EQ(ShareResourceType::MIMEType(QStringLiteral("zzqq")), std::nullopt);
    EXPECT_EQ(ShareResourceType::MIMEType(QString()), std::nullopt);
    EXPECT_EQ(ShareResourceType::MIMEType(QStringLiteral("png")), QStringLiteral("image/png"));
    // The extension is kept as given, so types that differ in its case alone are not equal.
    EXPECT_NE(ShareResourceType::other(QStringLiteral("PNG")), ShareResourceType::other(QStringLiteral("png")));
}

TEST(ShareServiceErrorTest, RawValuesAndDescriptions)
{
    EXPECT_EQ(fromRawValue<ShareServiceError>(QStringLiteral("failedUpload")), ShareServiceError::failedUpload);
    EXPECT_EQ(fromRawValue<ShareServiceError>(QStringLiteral("FailedUpload")), std::nullopt);
    EXPECT_EQ(localizedDescription(ShareServiceError::failedDeleteOperation), QStringLiteral("Failed Delete Operation"));
    // The text is made from the raw name, and a word begins at a capital that a lower-case letter
    // follows. In shareURLisAbsent those are the L and the A, so U and R stay with the first word:
    // "Shareur", "Lis", "Absent".
    EXPECT_EQ(localizedDescription(ShareServiceError::shareURLisAbsent), QStringLiteral("Shareur Lis Absent"));
}
