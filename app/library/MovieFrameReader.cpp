/*
 * Forwards requests for the length or a frame to a decoder opened once, in the constructor;
 * without a decoder both answer nothing.
 */
#include "app/library/MovieFrameReader.h"

#include "OrvelShared/foundation/extensions/MovieDecoding.h"

namespace orvel {

MovieFrameReader::MovieFrameReader(const QString& filePath) : m_decoder(MovieDecoding::openFrames(filePath)) {}

// Defaulted here because the header only forward-declares the decoder, and unique_ptr needs the
// complete type to delete it.
MovieFrameReader::~MovieFrameReader() = default;

std::optional<double> MovieFrameReader::durationSeconds() const
{
    if (!m_decoder)
        return std::nullopt;
    return m_decoder->durationSeconds();
}

std::optional<QImage> MovieFrameReader::frame(double seconds, const QSize& fitting)
{
    if (!m_decoder)
        return std::nullopt;
    return m_decoder->frame(seconds, fitting);
}

} // namespace orvel
