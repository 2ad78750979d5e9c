/*
 * Decodes a picture with its pixel count kept within bounds. fit() judges the size the reader
 * reports before any decoding and sets a smaller one where needed; read() then decodes, taking the
 * shared lock first if the picture is scaled down.
 */
#include "app/library/ocr/TextReadingPicture.h"

#include "OrvelShared/foundation/extensions/StandardOutput.h"

#include <algorithm>
#include <cmath>

namespace orvel {

namespace {

qint64 pixels(const QSize& size)
{
    // Widened before multiplying: 50000 × 50000 is past what an int holds.
    return qint64(size.width()) * size.height();
}

} // namespace

TextReadingPicture::Fit TextReadingPicture::fit(QImageReader& reader)
{
    const QSize size = reader.size();
    if (!size.isValid() || pixels(size) <= mostPixelsRead)
        return Fit::asItIs;
    if (pixels(size) > mostPixelsDecoded) {
        printLine(QStringLiteral("The text index passed over %1: its %2 × %3 pixels are more than it reads")
                      .arg(reader.fileName())
                      .arg(size.width())
                      .arg(size.height()));
        return Fit::tooLarge;
    }
    // Both sides take the square root of the pixel ratio: 10000 × 5000 gives about 0.8146, so 8145
    // × 4072. The lower bound of 1 keeps a very thin picture from losing a side.
    const double scale = std::sqrt(double(mostPixelsRead) / double(pixels(size)));
    reader.setScaledSize(QSize(std::max(1, int(size.width() * scale)), std::max(1, int(size.height() * scale))));
    return Fit::scaledDown;
}

TextReadingPicture::Read TextReadingPicture::read(QImageReader& reader)
{
    if (!reader.canRead())
        return {};
    const Fit fitted = fit(reader);
    if (fitted == Fit::tooLarge)
        return Read{std::nullopt, true};
    const std::unique_lock turn = turnToDecode(fitted);
    QImage picture = reader.read();
    if (picture.isNull())
        return {};
    return Read{std::move(picture), false};
}

std::unique_lock<std::mutex> TextReadingPicture::turnToDecode(Fit fit)
{
    static std::mutex largeDecodes;
    return fit == Fit::scaledDown ? std::unique_lock(largeDecodes) : std::unique_lock<std::mutex>();
}

} // namespace orvel
