/*
 * Writes small pictures to temporary folders and reads them back, to check how far a file's name
 * is trusted when its kind is decided. Reading goes by the name first and guesses from the
 * contents only if that fails, which the tests observe through a callback that counts or records
 * each attempt. One test runs in a separate process, because a plugin once loaded stays visible in
 * the memory map and would spoil the result. Its files come from ready-made bytes, while most
 * others are saved with Qt's own writer.
 */
#include "OrvelUI/images/PictureFiles.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

using namespace orvel;

namespace {

QImage filled(QSize size, QColor colour)
{
    QImage picture(size, QImage::Format_ARGB32);
    picture.fill(colour);
    return picture;
}

// Writes the picture in the kind given, under the name given, which may say
// another kind or none.
QString written(const QTemporaryDir& folder, const QString& name, const QImage& picture, const char* kind)
{
    const QString path = folder.filePath(name);
    // EXPECT does not stop the test, so a failed save is reported here with its path and the
    // reading checks still run afterwards.
    EXPECT_TRUE(picture.save(path, kind)) << qPrintable(path);
    return path;
}

// On Linux this file lists the libraries mapped into the process, and Qt keeps its image plugins
// in a directory named imageformats. If the map cannot be opened, the result is false.
bool anyImagePluginLoaded()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/imageformats/");
}

// A red pixel and a blue square of two, as PNG files hold them: written as
// they are, since Qt's own picture writer loads every image plugin.
const QByteArray kRedPixelPNG = QByteArray::fromHex(
    "89504e470d0a1a0a0000000d4948445200000001000000010802000000907753de0000000c4944415478"
    "9c63f8cfc0000003010100c9fe92ef0000000049454e44ae426082");
const QByteArray kBlueSquarePNG = QByteArray::fromHex(
    "89504e470d0a1a0a0000000d4948445200000002000000020802000000fdd49a730000000f4944415478"
    "9c636060f80f46600a0017f603fd7eeb37f30000000049454e44ae426082");

QString writtenAsIs(const QTemporaryDir& folder, const QString& name, const QByteArray& bytes)
{
    QFile file(folder.filePath(name));
    // Compares the count written with the size, so a short write is reported too. The file is
    // closed and flushed when the function returns, before anyone reads it.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size()) << qPrintable(file.fileName());
    return file.fileName();
}

TEST(PictureFilesTest, PicturesNamedByTheirKindAreReadWithoutLoadingAnyImagePlugin)
{
    // In a process of its own, so that no earlier test has loaded a plugin.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The threadsafe style starts the test program anew for the child instead of continuing from a
    // fork, so plugins loaded by the parent are not inherited. The exit code tells the outcomes
    // apart: 2 if a read failed, 1 if the reads worked but a plugin was loaded, 0 if all is well.
    EXPECT_EXIT(
        {
            QTemporaryDir folder;
            const QString shutter = writtenAsIs(folder, QStringLiteral("shutter.png"), kRedPixelPNG);
            writtenAsIs(folder, QStringLiteral("shutter@2x.png"), kBlueSquarePNG);
            const bool read = PictureFiles::read(shutter).size() == QSize(1, 1)
                && PictureFiles::icon(shutter).availableSizes().size() == 2
                && PictureFiles::readTrustingName(shutter, [](QImageReader& reader) { return !reader.read().isNull(); });
            std::exit(!read ? 2 : anyImagePluginLoaded() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

// The two files have different colours, so the pixel shows which one was used: red at ratio 1 and
// blue at ratio 2, where 8 × 8 logical pixels need 16 × 16 real ones.
TEST(PictureFilesTest, AnIconHoldsThePictureAndItsHighDensityCompanion)
{
    QTemporaryDir folder;
    const QString pin = written(folder, QStringLiteral("pin.png"), filled({8, 8}, Qt::red), "png");
    written(folder, QStringLiteral("pin@2x.png"), filled({16, 16}, Qt::blue), "png");

    const QIcon icon = PictureFiles::icon(pin);
    EXPECT_EQ(icon.pixmap(QSize(8, 8), 1.0).toImage().pixelColor(0, 0), QColor(Qt::red));
    const QPixmap dense = icon.pixmap(QSize(8, 8), 2.0);
    EXPECT_EQ(dense.size(), QSize(16, 16));
    EXPECT_EQ(dense.toImage().pixelColor(0, 0), QColor(Qt::blue));

    const QString lone = written(folder, QStringLiteral("lone.png"), filled({8, 8}, Qt::green), "png");
    // Without an @2x file the icon has a single size; a missing companion is no error.
    EXPECT_EQ(PictureFiles::icon(lone).availableSizes(), QList<QSize>{QSize(8, 8)});
    // A missing picture gives a null icon, which callers can test for.
    EXPECT_TRUE(PictureFiles::icon(folder.filePath(QStringLiteral("missing.png"))).isNull());
}

// The name and the real kind are kept apart so that they can disagree, as with PNG data under a
// .jpg name.
struct NamedFileCase {
    const char* name;
    const char* kind;
    int readsExpected; // 1: the name was trusted; 2: the kind had to be guessed
};

class ReadTrustingNameTest : public ::testing::TestWithParam<NamedFileCase> {};

TEST_P(ReadTrustingNameTest, ReadsWhatTheNameSaysAndGuessesOnlyWhenThatFails)
{
    const NamedFileCase& file = GetParam();
    QTemporaryDir folder;
    const QString path = written(folder, QString::fromLatin1(file.name), filled({4, 3}, Qt::red), file.kind);

    QList<bool> guessed;
    const std::optional<QImage> picture = PictureFiles::readTrustingName(path, [&](QImageReader& reader) {
        // Records for each attempt whether the reader is set to detect the format itself. The
        // first entry must be false, even for the file without a suffix.
        guessed.append(reader.autoDetectImageFormat());
        QImage read = reader.read();
        // An empty optional tells readTrustingName that this attempt failed and makes it try
        // again. For misnamed.jpg the first attempt, as JPEG, fails and the second finds the PNG,
        // hence 2 reads; capture.png succeeds at once with 1.
        return read.isNull() ? std::nullopt : std::optional(read);
    });
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(picture->size(), QSize(4, 3));
    EXPECT_EQ(guessed.size(), file.readsExpected);
    EXPECT_FALSE(guessed.first());
}

INSTANTIATE_TEST_SUITE_P(Files, ReadTrustingNameTest,
                         ::testing::Values(NamedFileCase{"capture.png", "png", 1}, NamedFileCase{"photo.jpg", "jpg", 1},
                                           NamedFileCase{"misnamed.jpg", "png", 2}, NamedFileCase{"nameless", "png", 2}),
                         [](const ::testing::TestParamInfo<NamedFileCase>& file) {
                             std::string name = file.param.name;
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so photo.jpg becomes photo_jpg.
                             std::replace(name.begin(), name.end(), '.', '_');
                             return name;
                         });

TEST(PictureFilesTest, AFileThatIsNoPictureReadsAsNothing)
{
    QTemporaryDir folder;
    const QString notes = writtenAsIs(folder, QStringLiteral("notes.png"), "not a picture");
    EXPECT_TRUE(PictureFiles::read(notes).isNull());
    int reads = 0;
    // The callback returns bool here and an optional above; either way a result that converts to
    // false counts as failure, and the last one is passed back.
    const bool read = PictureFiles::readTrustingName(notes, [&](QImageReader& reader) {
        ++reads;
        return !reader.read().isNull();
    });
    EXPECT_FALSE(read);
    // One attempt by name and one by guessing, then it gives up. The callback must therefore bear
    // being called twice.
    EXPECT_EQ(reads, 2);
}

} // namespace
