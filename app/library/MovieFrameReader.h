#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <memory>
#include <optional>

namespace orvel {

class MovieFrameDecoder;

// Reads still pictures out of a movie file with FFmpeg, turned the way the
// movie asks to be shown. One reader serves one thread at a time; it keeps the
// file and the decoder open until it is destroyed, so reading many frames of a
// movie opens it once.
class MovieFrameReader {
public:
    explicit MovieFrameReader(const QString& filePath);
    ~MovieFrameReader();

    MovieFrameReader(const MovieFrameReader&) = delete;
    MovieFrameReader& operator=(const MovieFrameReader&) = delete;

    // Whether the file is a movie with a video track that can be decoded.
    bool isValid() const { return m_decoder != nullptr; }

    // The length of the movie in seconds, when the container tells it.
    std::optional<double> durationSeconds() const;

    // The picture on screen at the time: the last frame that starts at or
    // before it (the first frame for earlier times, the last one for later
    // times). With a non-empty size a larger picture is scaled down to fit
    // inside it, keeping its proportions. Nothing when no frame can be decoded.
    std::optional<QImage> frame(double seconds, const QSize& fitting = QSize());

private:
    std::unique_ptr<MovieFrameDecoder> m_decoder;
};

} // namespace orvel
