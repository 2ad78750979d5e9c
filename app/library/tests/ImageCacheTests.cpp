/*
 * Checks where a cached image is stored for a web address and what can be read back from there.
 * The file name joins a digest of the whole address with an extension taken from its path, if that
 * extension is fit for a file name. The reading test fills the cache itself, by saving files at
 * the places the cache computes, and then asks for them by address.
 */
#include "app/library/ImageCache.h"

#include "app/library/tests/LibraryTestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace orvel {
namespace {

struct CacheNameCase {
    const char* url;
    const char* fileName;
};

class ImageCacheNameTest : public ::testing::TestWithParam<CacheNameCase> {};

// The names are the MD5 digests of the encoded addresses, as files cached by
// earlier versions are named.
TEST_P(ImageCacheNameTest, NamesTheFileByTheDigestOfTheAddressAndASafeExtension)
{
    const ImageCache cache(QStringLiteral("/cache"));
    EXPECT_EQ(cache.cachedFileURL(QUrl(QString::fromUtf8(GetParam().url))),
              QUrl::fromLocalFile(QStringLiteral("/cache/") + QString::fromLatin1(GetParam().fileName)));
}

// The text after the last dot of the last path part is the extension, and a part without a dot,
// such as "icon", serves as a whole. An empty or overlong extension is dropped, as is one with a
// space, a non-ASCII letter or an encoded slash. With "%2F..%2F" decoded into the name, the file
// would land outside the cache folder.
INSTANTIATE_TEST_SUITE_P(
    Addresses, ImageCacheNameTest,
    ::testing::Values(CacheNameCase{"https://example.com/img/icon.png", "3f1d8e9cba264d4ff6f052dae0af7142.png"},
                      CacheNameCase{"https://example.com/img/icon", "e650f2b79f07658c6426da1f67028e18.icon"},
                      CacheNameCase{"https://example.com/img/icon.tar.gz", "d745abfb0b5bfe0a9bc2074559ea515f.gz"},
                      CacheNameCase{"https://example.com/img/icon.", "a31a73f11da5df2bde7959016a6f23e4"},
                      CacheNameCase{"https://example.com/img/icon.verylongext", "5cf23d0e1e1d84196a7284e15d2e7dfa"},
                      CacheNameCase{"https://example.com/img/a.p%2F..%2F..%2Fx", "c088645bb9537dcad5be230ee18fbc57"},
                      CacheNameCase{"https://example.com/img/a.p%20g", "c87e19661e9b065c65c4493adc878afe"},
                      CacheNameCase{"https://example.com/img/a.pñg", "b1b2f1df850200dd4346126b12b8e5ac"},
                      CacheNameCase{"https://example.com/", "182ccedb33a9e03fbf1079b209da1a31"}));

TEST(ImageCacheTest, AddressesThatDifferInTheirQueryGetDifferentFilesOfTheSameKind)
{
    const ImageCache cache(QStringLiteral("/cache"));
    // The query counts for the digest but not for the extension, which is still "png" and not
    // "png?size=1".
    const QUrl first = cache.cachedFileURL(QUrl(QStringLiteral("https://example.com/icon.png?size=1")));
    const QUrl second = cache.cachedFileURL(QUrl(QStringLiteral("https://example.com/icon.png?size=2")));
    EXPECT_NE(first, second);
    EXPECT_TRUE(first.toLocalFile().endsWith(QStringLiteral(".png")) && second.toLocalFile().endsWith(QStringLiteral(".png")));
    // An MD5 digest has 16 bytes, which makes 32 hexadecimal digits.
    EXPECT_EQ(QFileInfo(first.toLocalFile()).completeBaseName().size(), 32);
}

TEST(ImageCacheTest, ReadsBackOnlyCachedImages)
{
    QTemporaryDir folder;
    const ImageCache cache(folder.path());
    const QUrl cached(QStringLiteral("https://example.com/cached.png"));
    const QUrl text(QStringLiteral("https://example.com/text.png"));
    ASSERT_TRUE(testing::filledImage(QSize(5, 5), Qt::red).save(cache.cachedFileURL(cached).toLocalFile()));
    // The name ends in .png but the content is text, so the file exists and still must not count
    // as an image.
    testing::writeFile(cache.cachedFileURL(text).toLocalFile(), "no picture");

    const std::optional<QImage> image = cache.image(cached);
    ASSERT_TRUE(image);
    // PNG keeps colours exactly, so no tolerance is needed.
    EXPECT_EQ(image->pixelColor(2, 2), QColor(Qt::red));
    EXPECT_EQ(cache.image(text), std::nullopt);
    // An address that was not cached gives the same empty result as an unreadable file.
    EXPECT_EQ(cache.image(QUrl(QStringLiteral("https://example.com/never.png"))), std::nullopt);
}

TEST(ImageCacheTest, TheDefaultFolderIsOrvelsCacheFolder)
{
    const QUrl file = ImageCache().cachedFileURL(QUrl(QStringLiteral("https://example.com/icon.png")));
    // The generic cache location is used because QStandardPaths adds the application's name to the
    // plain one, which would make the folder depend on the running program.
    EXPECT_EQ(QFileInfo(file.toLocalFile()).absolutePath(),
              QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/orvel"));
}

} // namespace
} // namespace orvel
