#include "app/library/ImageCache.h"

#include "app/library/tests/LibraryTestSupport.h"

#include "OrvelShared/foundation/captures/HashGenerator.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace orvel {
namespace {

struct CacheNameCase {
    const char* url;
    const char* extension;
};

class ImageCacheNameTest : public ::testing::TestWithParam<CacheNameCase> {};

TEST_P(ImageCacheNameTest, NamesTheFileByTheDigestOfTheAddressAndASafeExtension)
{
    const ImageCache cache(QStringLiteral("/cache"));
    const QUrl remote(QString::fromUtf8(GetParam().url));
    const QString digest = HashGenerator::md5(QString::fromLatin1(remote.toEncoded()));
    const QString extension = QString::fromUtf8(GetParam().extension);

    EXPECT_EQ(cache.cachedFileURL(remote),
              QUrl::fromLocalFile(QStringLiteral("/cache/") + digest + (extension.isEmpty() ? QString() : QLatin1Char('.') + extension)));
}

INSTANTIATE_TEST_SUITE_P(Addresses, ImageCacheNameTest,
                         ::testing::Values(CacheNameCase{"https://example.com/img/icon.png", "png"},
                                           CacheNameCase{"https://example.com/img/icon", "icon"},
                                           CacheNameCase{"https://example.com/img/icon.tar.gz", "gz"},
                                           CacheNameCase{"https://example.com/img/icon.", ""},
                                           CacheNameCase{"https://example.com/img/icon.verylongext", ""},
                                           CacheNameCase{"https://example.com/img/a.p%2F..%2F..%2Fx", ""},
                                           CacheNameCase{"https://example.com/img/a.p%20g", ""},
                                           CacheNameCase{"https://example.com/img/a.pñg", ""},
                                           CacheNameCase{"https://example.com/", ""}));

TEST(ImageCacheTest, AddressesThatDifferInTheirQueryGetDifferentFilesOfTheSameKind)
{
    const ImageCache cache(QStringLiteral("/cache"));
    const QUrl first = cache.cachedFileURL(QUrl(QStringLiteral("https://example.com/icon.png?size=1")));
    const QUrl second = cache.cachedFileURL(QUrl(QStringLiteral("https://example.com/icon.png?size=2")));
    EXPECT_NE(first, second);
    EXPECT_TRUE(first.toLocalFile().endsWith(QStringLiteral(".png")) && second.toLocalFile().endsWith(QStringLiteral(".png")));
    EXPECT_EQ(QFileInfo(first.toLocalFile()).completeBaseName().size(), 32);
}

TEST(ImageCacheTest, ReadsBackOnlyCachedImages)
{
    QTemporaryDir folder;
    const ImageCache cache(folder.path());
    const QUrl cached(QStringLiteral("https://example.com/cached.png"));
    const QUrl text(QStringLiteral("https://example.com/text.png"));
    ASSERT_TRUE(testing::filledImage(QSize(5, 5), Qt::red).save(cache.cachedFileURL(cached).toLocalFile()));
    testing::writeFile(cache.cachedFileURL(text).toLocalFile(), "no picture");

    const std::optional<QImage> image = cache.image(cached);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelColor(2, 2), QColor(Qt::red));
    EXPECT_EQ(cache.image(text), std::nullopt);
    EXPECT_EQ(cache.image(QUrl(QStringLiteral("https://example.com/never.png"))), std::nullopt);
}

TEST(ImageCacheTest, TheDefaultFolderIsOrvelsCacheFolder)
{
    const QUrl file = ImageCache().cachedFileURL(QUrl(QStringLiteral("https://example.com/icon.png")));
    EXPECT_EQ(QFileInfo(file.toLocalFile()).absolutePath(),
              QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/orvel"));
}

} // namespace
} // namespace orvel
