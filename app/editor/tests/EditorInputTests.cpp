/*
 * Checks how a picture gets into the editor: loading it from memory or a file, finding its dots
 * per inch, and working out the size and place of the window that shows it. The helpers build
 * screens, plain pictures and encoded files in memory, so that the expected sizes can be
 * calculated by hand. Failures are checked as closely as successes, down to the localized text and
 * the path it names. The last test needs a PNG that claims more pixels than it holds, so the
 * header is patched and its checksum computed anew.
 */
#include "app/editor/ImageEditorDPI.h"
#include "app/editor/ImageEditorImageSourceHandler.h"
#include "app/editor/ImageEditorOpening.h"
#include "app/editor/ImageEditorWindowSizeCalculator.h"

#include "OrvelShared/foundation/strings/Strings.h"
#include "OrvelUI/images/PictureMemory.h"
#include "Platform/display/ScreenScaling.h"

#include <QBuffer>
#include <QtEndian>
#include <QImageWriter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

using namespace orvel;

namespace {

constexpr qreal metresPerInch = 0.0254;

// The one size serves both as the whole screen and as its free part, so a test's nine-tenths limit
// follows directly from the figure it passes in.
ImageEditorScreen screen(qreal pixelRatio, QSizeF visibleSize, qreal resolution = 96)
{
    ScreenMetrics metrics;
    metrics.resolution = QSizeF(resolution, resolution);
    metrics.devicePixelRatio = pixelRatio;
    metrics.size = visibleSize;
    return {metrics, visibleSize};
}

QImage picture(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::darkCyan);
    return image;
}

// The bytes of a file of that format, tagged with that many dots per inch
// (none: no resolution chunk).
QByteArray encoded(const QImage& image, std::optional<qreal> dotsPerInch, const char* format = "png")
{
    QImage tagged = image;
    // Files store whole dots per metre, so the value is rounded: 144 / 0.0254 = 5669.3 becomes
    // 5669. A new QImage already carries a density of its own, so "none" has to be set as -1 or a
    // resolution would be written after all.
    const int dotsPerMetre = dotsPerInch ? int(std::lround(*dotsPerInch / metresPerInch)) : -1;
    tagged.setDotsPerMeterX(dotsPerMetre);
    tagged.setDotsPerMeterY(dotsPerMetre);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(QImageWriter(&buffer, format).write(tagged));
    return bytes;
}

} // namespace

TEST(ImageEditorWindowSize, FitsTheImageAtTheScreensDensityIntoNineTenthsOfItsFreePart)
{
    // First row: 3000 x 2000 pixels at ratio 2 are 1500 x 1000 points, and nine tenths of the
    // screen are 1296 x 787.5. Limiting the width gives 1296 x 864, then limiting the height gives
    // 1181.25 x 787.5, and rounding up gives 1182 x 788.
    const ImageEditorScreenshotDPIHelper screenDPI;
    struct Case {
        const char* what;
        QSize pixels;
        ImageEditorScreen screen;
        std::optional<ImageDPI> imageDPI;
        const ImageEditorScreenDPIHelper* screenDPIHelper;
        QSize expected;
    };
    // DPI scales each axis by screen over image before the ratio divides it. 1000 pixels at 72 DPI
    // on a 144 DPI screen become 2000, then 1000 points at ratio 2. In the last row a height of
    // 400 at 48 DPI on a 96 DPI screen becomes 800, while the width at 96 DPI stays 400.
    const Case cases[] = {
        {"both sides limited in turn", {3000, 2000}, screen(2, {1440, 875}), std::nullopt, &screenDPI, {1182, 788}},
        {"a 72 DPI image on a 144 DPI screen", {1000, 800}, screen(2, {1440, 875}, 144), ImageDPI{72, 72},
         &screenDPI, {985, 788}},
        {"only the height limited", {800, 3000}, screen(1, {1920, 1055}), std::nullopt, &screenDPI, {254, 950}},
        {"a fitting image keeps its size", {1000, 600}, screen(1, {1920, 1080}), std::nullopt, &screenDPI,
         {1000, 600}},
        {"shrunk exactly to the limit stays whole", {1500, 1000}, screen(1, {1440, 2000}), std::nullopt, &screenDPI,
         {1296, 864}},
        {"a fractional ratio shows each pixel on one device pixel", {900, 600}, screen(1.5, {1920, 1080}),
         std::nullopt, &screenDPI, {600, 400}},
        {"a window's capture at a quarter more", {900, 300}, screen(1.25, {1536, 864}), std::nullopt, &screenDPI,
         {720, 240}},
        {"odd pixels at a quarter more, whole points up", {903, 325}, screen(1.25, {1536, 864}), std::nullopt,
         &screenDPI, {723, 260}},
        {"an image DPI without a screen helper is not used", {1000, 800}, screen(2, {1440, 875}, 144),
         ImageDPI{72, 72}, nullptr, {500, 400}},
        {"each axis by its own DPI", {400, 400}, screen(1, {1920, 1080}, 96), ImageDPI{96, 48}, &screenDPI,
         {400, 800}},
    };
    // Rounding up must not add a point through floating-point noise: 1500 x 1000 limited to 1296
    // is scaled by 0.864, and its height has to come out as 864, not 865.
    for (const Case& c : cases) {
        const auto size
            = ImageEditorWindowSizeCalculator::windowSize(picture(c.pixels.width(), c.pixels.height()), c.screen,
                                                          c.imageDPI, c.screenDPIHelper);
        ASSERT_TRUE(size) << c.what;
        EXPECT_EQ(size.value(), c.expected) << c.what;
    }
}

// A pin or an editor opened over the selection it shows covers it: the
// picture of the selection's device pixels takes the selection's size, and
// the window stays where the selection is, also where its edges lie between
// whole points.
TEST(ImageEditorWindowSize, APictureOfASelectionOpensOverTheSelection)
{
    const ImageEditorScreenshotDPIHelper screenDPI;
    const struct {
        qreal ratio;
        QRectF selection;
    } cases[] = {
        {1, QRectF(60, 60, 903, 325)},       {1.25, QRectF(48, 48, 722.4, 260)},
        {1.25, QRectF(48.8, 48.8, 722.4, 260.8)}, {1.5, QRectF(40, 40.666667, 602, 216.666667)},
        {2, QRectF(30.5, 30, 451.5, 162.5)},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(::testing::Message() << row.ratio << ": " << row.selection.x() << "," << row.selection.y());
        // Goes from points to device pixels and back again through the window size. At ratio 1.25
        // a selection 722.4 wide is 903 pixels, which is 722.4 points again and a window 723 wide.
        const QSize pixels = ScreenScaling{{0, 0}, row.ratio}.toNative(row.selection).size();
        const auto window = ImageEditorWindowSizeCalculator::windowSize(
            picture(pixels.width(), pixels.height()), screen(row.ratio, {1536, 864}), std::nullopt, &screenDPI);
        ASSERT_TRUE(window);
        // The window's size is passed for both size arguments. An empty result means that the
        // frame over the selection was not accepted for a window of that size.
        const std::optional<QRect> frame = ImageEditorOpening::frameToApply(
            ImageEditorOpening::frameOver(row.selection), window.value(), window.value());
        ASSERT_TRUE(frame) << "opened in the screen's middle instead";
        // The corner is rounded to the nearest whole point, so 48.8 becomes 49. The size may
        // exceed the selection by less than one point, which is the most that rounding up can add.
        EXPECT_EQ(frame->topLeft(), row.selection.topLeft().toPoint());
        EXPECT_LT(frame->width() - row.selection.width(), 1);
        EXPECT_LT(frame->height() - row.selection.height(), 1);
    }
}

TEST(ImageEditorWindowSize, NeedsAScreenAndPixels)
{
    // The picture is valid here and the screen is valid in the second call, so each failure can
    // have only the one cause that is checked.
    const auto noScreen = ImageEditorWindowSizeCalculator::windowSize(picture(10, 10), std::nullopt, std::nullopt,
                                                                      nullptr);
    ASSERT_TRUE(noScreen.isFailure());
    EXPECT_EQ(noScreen.error(), ImageEditorWindowSizeError::cantGetCurrentScreen);

    const auto noPixels = ImageEditorWindowSizeCalculator::windowSize(QImage(), screen(1, {800, 600}), std::nullopt,
                                                                      nullptr);
    ASSERT_TRUE(noPixels.isFailure());
    EXPECT_EQ(noPixels.error(), ImageEditorWindowSizeError::cantGetCGImageToCalculateWindowSize);

    const ImageEditorError shown = ImageEditorError::from(noScreen.error());
    EXPECT_EQ(shown.kind, ImageEditorError::Kind::cantGetWindowSize);
    EXPECT_EQ(shown.localizedDescription, Strings::text(QStringLiteral("ie_windowsizeerror_cantGetCurrentScreen")));
    // The comparison above would also hold if the lookup handed back the key itself for lack of a
    // text, so this line rules that out.
    EXPECT_NE(shown.localizedDescription, QStringLiteral("ie_windowsizeerror_cantGetCurrentScreen"))
        << "the key has a text";
}

TEST(ImageDPIHelper, TakesOnlyWholeDotsPerInchFromTheResolutionOfAnyFormat)
{
    const ImageDPIHelper helper;
    const QImage image = picture(4, 3);
    struct Case {
        const char* what;
        QByteArray file;
        std::optional<ImageDPI> expected;
    };
    // The 20 bytes kept in the last row are the signature (8), the chunk's length (4), its type
    // (4) and the width (4), so the file breaks off just before the height.
    const Case cases[] = {
        {"144 round-trips", encoded(image, 144), ImageDPI{144, 144}},
        {"72 round-trips", encoded(image, 72), ImageDPI{72, 72}},
        {"72.5 is no whole number", encoded(image, 72.5), std::nullopt},
        {"no resolution chunk", encoded(image, std::nullopt), std::nullopt},
        {"a JPEG's density", encoded(image, 300, "jpg"), ImageDPI{300, 300}},
        {"a JPEG without one", encoded(image, std::nullopt, "jpg"), std::nullopt},
        {"a BMP's pixels per metre", encoded(image, 144, "bmp"), ImageDPI{144, 144}},
        {"no image at all", QByteArray("not an image"), std::nullopt},
        {"a PNG cut inside its header", encoded(image, 144).left(20), std::nullopt},
    };
    // Bytes that cannot be decoded give a null QImage, so the helper has to answer a null image
    // with no DPI.
    for (const Case& c : cases)
        EXPECT_EQ(helper.dpi(QImage::fromData(c.file)), c.expected) << c.what;

    // Different values on the two axes show that the helper does not read one axis and use it for
    // both.
    QImage wide = image;
    wide.setDotsPerMeterX(int(std::lround(300 / metresPerInch)));
    wide.setDotsPerMeterY(int(std::lround(150 / metresPerInch)));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(wide.save(&buffer, "jpg"));
    EXPECT_EQ(helper.dpi(QImage::fromData(bytes)), (ImageDPI{300, 150})) << "each axis keeps its own";
}

TEST(ImageDPIHelper, AWholeNumberIsOneWithinATwentiethOfAnInch)
{
    // Dots per metre times 0.0254 must come close to a whole number: 5669 gives 143.993 and counts
    // as 144, and 3780 gives 96.012 and counts as 96. 2854 and 2855 give 72.49 and 72.52, too far
    // from either neighbour. Zero means that no density is known.
    const struct {
        quint32 dotsPerMetre;
        std::optional<int> expected;
    } cases[] = {{5669, 144}, {2835, 72}, {3780, 96}, {2854, std::nullopt}, {2855, std::nullopt}, {0, std::nullopt}};
    for (const auto& c : cases)
        EXPECT_EQ(ImageDPIHelper::dotsPerInch(c.dotsPerMetre), c.expected) << c.dotsPerMetre;
}

TEST(ImageEditorImageSource, ACaptureAtTwoPixelsPerPointIsEditedAtOnePixelPerPoint)
{
    const ImageDPIHelper dpiHelper;
    const QImage capture = picture(2880, 1800);
    const std::optional<ImageDPI> given = ImageDPI{72, 72};
    // Only captureScreenshot and pinnedWindow at scale 2 halve the picture, 2880 x 1800 to 1440 x
    // 900, and the DPI given then fits the result. A capturedWindow at scale 2 keeps its pixels,
    // so that DPI has to be dropped; at scale 1 it is kept.
    const struct {
        ImageEditorMode mode;
        int scale;
        QSize expected;
        // A window's capture kept at two pixels per point is shown one pixel
        // per device pixel, not at the DPI given for one pixel per point.
        std::optional<ImageDPI> shownDPI;
    } cases[] = {
        {ImageEditorMode::captureScreenshot, 2, {1440, 900}, given},
        {ImageEditorMode::pinnedWindow, 2, {1440, 900}, given},
        {ImageEditorMode::captureScreenshot, 1, {2880, 1800}, given},
        {ImageEditorMode::capturedWindow, 2, {2880, 1800}, std::nullopt},
        {ImageEditorMode::capturedWindow, 1, {2880, 1800}, given},
        {ImageEditorMode::editExistingImage, 2, {2880, 1800}, given},
        {ImageEditorMode::croppedImage, 2, {2880, 1800}, given},
    };
    for (const auto& c : cases) {
        const auto loaded = ImageEditorImageSourceHandler::loadImage(ImageEditorInputImageSource::image(capture),
                                                                     c.mode, c.scale, dpiHelper, given);
        ASSERT_TRUE(loaded) << int(c.mode);
        EXPECT_EQ(loaded.value().image.size(), c.expected) << int(c.mode) << " at " << c.scale;
        EXPECT_EQ(loaded.value().dpi, c.shownDPI) << int(c.mode) << " at " << c.scale;
    }

    const auto empty = ImageEditorImageSourceHandler::loadImage(ImageEditorInputImageSource::image(QImage()),
                                                                ImageEditorMode::captureScreenshot, 2, dpiHelper,
                                                                std::nullopt);
    ASSERT_TRUE(empty.isFailure());
    EXPECT_EQ(empty.error().kind, ImageEditorError::Kind::cantCreateImageFromInputURL);
    EXPECT_EQ(empty.error().localizedDescription,
              Strings::text(QStringLiteral("ie_sourcehandler_error_cantCreateCGImage")));
}

TEST(ImageEditorImageSource, AFileOpensWithItsOwnDPIUnlessOneIsGiven)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("tagged.png"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(encoded(picture(30, 20), 144));
    // Closing writes out what QFile still buffers; otherwise the loader, which opens the path by
    // itself, could find an incomplete file.
    file.close();
    const ImageDPIHelper dpiHelper;
    const QUrl url = QUrl::fromLocalFile(path);

    const auto own = ImageEditorImageSourceHandler::loadImage(ImageEditorInputImageSource::url(url),
                                                              ImageEditorMode::editExistingImage, 2, dpiHelper,
                                                              std::nullopt);
    ASSERT_TRUE(own);
    EXPECT_EQ(own.value().dpi, (ImageDPI{144, 144}));
    EXPECT_EQ(own.value().image.size(), QSize(30, 20)) << "a file is never brought down";

    // The file is still tagged with 144, so getting 72 back proves that the DPI given wins over
    // the file's own.
    const auto given = ImageEditorImageSourceHandler::loadImage(ImageEditorInputImageSource::url(url),
                                                                ImageEditorMode::capturedWindow, 1, dpiHelper,
                                                                ImageDPI{72, 72});
    ASSERT_TRUE(given);
    EXPECT_EQ(given.value().dpi, (ImageDPI{72, 72}));
}

TEST(ImageEditorImageSource, AFileThatCannotBeReadOrIsNoImageIsNamedInTheError)
{
    QTemporaryDir folder;
    // The name ends in .png but the content is plain text, so the file can be read and fails only
    // when it is decoded. The missing file fails one step earlier and has a different message.
    const QString notAnImage = folder.filePath(QStringLiteral("notes.png"));
    QFile file(notAnImage);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("plain words");
    file.close();
    const QString missing = folder.filePath(QStringLiteral("gone.png"));
    const ImageDPIHelper dpiHelper;

    const struct {
        QString path;
        const char* key;
    } cases[] = {
        {missing, "ie_sourcehandler_error_cantGetBitmap"},
        {notAnImage, "ie_sourcehandler_error_cantGetImageFromData"},
    };
    for (const auto& c : cases) {
        const auto loaded = ImageEditorImageSourceHandler::loadImage(
            ImageEditorInputImageSource::url(QUrl::fromLocalFile(c.path)), ImageEditorMode::editExistingImage, 1,
            dpiHelper, std::nullopt);
        ASSERT_TRUE(loaded.isFailure()) << c.key;
        EXPECT_EQ(loaded.error().kind, ImageEditorError::Kind::cantCreateImageFromInputURL);
        EXPECT_EQ(loaded.error().localizedDescription,
                  Strings::text(QString::fromLatin1(c.key)) + QStringLiteral(": ") + c.path);
    }
}

namespace {

// The checksum a PNG chunk ends with: CRC-32 of its type and data.
quint32 pngChunkChecksum(const QByteArray& typeAndData)
{
    // The register starts with all bits set and is inverted at the end, as CRC-32 requires; a
    // decoder would not accept the checksum if either step were left out.
    quint32 crc = 0xffffffffu;
    for (const char byte : typeAndData) {
        // The cast to quint8 matters where char is signed: a byte of 0x80 or more would otherwise
        // be sign-extended and disturb the upper 24 bits.
        crc ^= quint8(byte);
        // Works from the lowest bit up. 0u - (crc & 1u) is all ones when that bit is set and zero
        // when it is not, so the polynomial is mixed in only for a set bit, without a branch.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A PNG that says it has that many pixels; only its first row is there.
QByteArray pngClaiming(QSize pixels)
{
    QByteArray bytes = encoded(picture(1, 1), std::nullopt);
    // Signature (8), then the header chunk: length (4), "IHDR", width, height.
    constexpr int typeAt = 12;
    constexpr int headerDataLength = 13;
    qToBigEndian<quint32>(quint32(pixels.width()), bytes.data() + typeAt + 4);
    qToBigEndian<quint32>(quint32(pixels.height()), bytes.data() + typeAt + 8);
    // Has to come after both sizes are written. The sum covers the 4 type bytes and the 13 data
    // bytes and is stored right behind them, at 12 + 4 + 13 = 29. With the old sum the file would
    // count as damaged, not as too large.
    const quint32 checksum = pngChunkChecksum(bytes.mid(typeAt, 4 + headerDataLength));
    qToBigEndian<quint32>(checksum, bytes.data() + typeAt + 4 + headerDataLength);
    return bytes;
}

} // namespace

// Qt's own bound refuses any picture over 128 MB of pixels; a picture the
// machine holds opens, and one it does not is told too large, with its size.
TEST(ImageEditorImageSource, APictureTheMachineHoldsOpensAndALargerOneIsToldTooLarge)
{
    // Has to run before the first load: the picture below takes 12000 x 12000 x 4 = 576,000,000
    // bytes, well over Qt's own bound.
    PictureMemory::allowPicturesThatFit();
    QTemporaryDir folder;
    const QString large = folder.filePath(QStringLiteral("large.png"));
    {
        // The inner block frees this picture before the file is loaded, so the two copies of 576
        // MB are not held at the same time.
        QImage solid(12000, 12000, QImage::Format_RGB32);
        solid.fill(Qt::darkCyan);
        ASSERT_TRUE(QImageWriter(large, "png").write(solid));
    }
    // The smallest square that is sure to be over the limit at 4 bytes a pixel. With a limit of
    // 4,000,000 bytes the root is 1000, and 1001 x 1001 x 4 = 4,008,004 is just above it; without
    // the + 1 the picture could still fit.
    const int side = int(std::sqrt(double(PictureMemory::largestPictureBytes()) / 4)) + 1;
    const QString tooLarge = folder.filePath(QStringLiteral("too large.png"));
    QFile claiming(tooLarge);
    ASSERT_TRUE(claiming.open(QIODevice::WriteOnly));
    claiming.write(pngClaiming(QSize(side, side)));
    claiming.close();
    const ImageDPIHelper dpiHelper;
    const auto open = [&](const QString& path) {
        return ImageEditorImageSourceHandler::loadImage(ImageEditorInputImageSource::url(QUrl::fromLocalFile(path)),
                                                        ImageEditorMode::editExistingImage, 1, dpiHelper,
                                                        std::nullopt);
    };

    const auto opened = open(large);
    // The streamed part is evaluated only when the assertion fails, so error() is not called on a
    // successful result.
    ASSERT_TRUE(opened) << qPrintable(opened.error().localizedDescription);
    EXPECT_EQ(opened.value().image.size(), QSize(12000, 12000));
    // The last pixel of the last row shows that the picture was decoded to its end and not merely
    // given its size.
    EXPECT_EQ(opened.value().image.pixelColor(11999, 11999), QColor(Qt::darkCyan));

    const auto refused = open(tooLarge);
    ASSERT_TRUE(refused.isFailure());
    EXPECT_EQ(refused.error().localizedDescription,
              Strings::text(QStringLiteral("ie_sourcehandler_error_tooLarge")).arg(side).arg(side)
                  + QStringLiteral(": ") + tooLarge);
    // The check above takes its text from the same string table as the loader. This one spells out
    // the English wording, where the single arg() fills both %1 places, so a text that lost its
    // sizes would be noticed.
    EXPECT_TRUE(refused.error().localizedDescription.contains(QStringLiteral("%1 × %1 pixels").arg(side)));
}
