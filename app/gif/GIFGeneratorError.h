#pragma once

#include <QString>

#include <optional>

namespace orvel {

// Why a GIF conversion made no GIF.
class GIFGeneratorError {
public:
    enum class Kind {
        // FFmpeg failed; carries the error lines it logged.
        ffmpegError,
        videoFileIsAbsent,
        cantLoadVideoFileTracks,
        undefinedResult,
        // The conversion was cancelled before it ended.
        cancelled,
        // FFmpeg found no room left for the GIF on its disk; carries its lines too.
        diskFull,
    };

    static GIFGeneratorError ffmpegError(std::optional<QString> descriptionText);
    static GIFGeneratorError diskFull(QString descriptionText);
    static GIFGeneratorError videoFileIsAbsent() { return GIFGeneratorError(Kind::videoFileIsAbsent); }
    static GIFGeneratorError cantLoadVideoFileTracks() { return GIFGeneratorError(Kind::cantLoadVideoFileTracks); }
    static GIFGeneratorError undefinedResult() { return GIFGeneratorError(Kind::undefinedResult); }
    static GIFGeneratorError cancelled() { return GIFGeneratorError(Kind::cancelled); }

    Kind kind() const { return m_kind; }
    const std::optional<QString>& descriptionText() const { return m_descriptionText; }
    // "GIF Generator Error" and a line break, then FFmpeg's lines; the general
    // wording for the other kinds, which have no text of their own.
    QString localizedDescription() const;

    bool operator==(const GIFGeneratorError&) const = default;

private:
    explicit GIFGeneratorError(Kind kind, std::optional<QString> descriptionText = std::nullopt)
        : m_kind(kind), m_descriptionText(std::move(descriptionText))
    {
    }

    Kind m_kind;
    std::optional<QString> m_descriptionText;
};

} // namespace orvel
