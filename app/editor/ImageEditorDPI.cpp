#include "app/editor/ImageEditorDPI.h"

#include <QtEndian>

#include <cmath>

namespace orvel {

namespace {

constexpr qreal metresPerInch = 0.0254;
constexpr qreal wholeTolerance = 0.05;

const QByteArray pngSignature("\x89PNG\r\n\x1a\n", 8);
constexpr qsizetype chunkHeaderSize = 8; // length and type
constexpr qsizetype chunkCrcSize = 4;
constexpr quint8 unitMetre = 1;

quint32 bigEndianAt(const QByteArray& data, qsizetype offset)
{
    return qFromBigEndian<quint32>(data.constData() + offset);
}

} // namespace

std::optional<int> ImageDPIHelper::dotsPerInch(quint32 dotsPerMetre)
{
    const qreal inches = dotsPerMetre * metresPerInch;
    const qreal whole = std::round(inches);
    if (whole < 1 || std::abs(inches - whole) > wholeTolerance)
        return std::nullopt;
    return static_cast<int>(whole);
}

std::optional<ImageDPI> ImageDPIHelper::dpi(const QByteArray& fileData) const
{
    if (!fileData.startsWith(pngSignature))
        return std::nullopt;
    // The chunk must come before the image data; reading stops there.
    for (qsizetype offset = pngSignature.size(); offset + chunkHeaderSize <= fileData.size();) {
        const quint32 length = bigEndianAt(fileData, offset);
        const QByteArrayView type(fileData.constData() + offset + 4, 4);
        const qsizetype content = offset + chunkHeaderSize;
        if (length > quint32(fileData.size()) || content + qsizetype(length) > fileData.size() || type == "IDAT")
            return std::nullopt;
        if (type == "pHYs") {
            if (length != 9 || quint8(fileData.at(content + 8)) != unitMetre)
                return std::nullopt;
            const std::optional<int> horizontal = dotsPerInch(bigEndianAt(fileData, content));
            const std::optional<int> vertical = dotsPerInch(bigEndianAt(fileData, content + 4));
            if (!horizontal || !vertical)
                return std::nullopt;
            return ImageDPI{qreal(*horizontal), qreal(*vertical)};
        }
        offset = content + length + chunkCrcSize;
    }
    return std::nullopt;
}

} // namespace orvel
