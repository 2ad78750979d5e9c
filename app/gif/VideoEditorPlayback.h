#pragma once

#include "Platform/dispatch/SerialQueue.h"
#include "Platform/media/MoviePlayer.h"

#include <QImage>
#include <QObject>

#include <chrono>
#include <memory>
#include <optional>

namespace orvel {

// The video editor's player: opens its movie and plays ranges of it on a
// queue of its own, and tells the main thread what to show. Every command
// supersedes what the ones before it were still to report. Main thread.
class VideoEditorPlayback final : public QObject {
    Q_OBJECT

public:
    explicit VideoEditorPlayback(const QString& moviePath, QObject* parent = nullptr);
    // The player and its threads go with it.
    ~VideoEditorPlayback() override;

    bool isReady() const { return m_frameSeconds.has_value(); }
    bool isPlaying() const { return m_isPlaying; }
    // The length of one frame once the movie is open.
    double frameSeconds() const { return m_frameSeconds.value_or(0); }
    // Where the frame of the index is shown from, as the playhead marks it.
    std::chrono::milliseconds frameStart(double frameIndex) const;

    // Plays the range with the pictures scaled down to fit the size.
    void play(std::chrono::milliseconds from, std::chrono::milliseconds until, QSize fitting);
    void pause();

signals:
    void ready();
    void playingChanged(bool playing);
    void frameShown(const QImage& picture, std::chrono::milliseconds time);
    // Playing reached the end of the range, or of the movie, at the time.
    void ended(std::chrono::milliseconds time);
    // The movie could not be opened or played on; playing has stopped.
    void failed(const QString& error);

private:
    void setPlaying(bool playing);
    // Whether a report belongs to the latest command.
    bool isCurrent(int command) const { return command == m_command; }

    std::optional<double> m_frameSeconds;
    bool m_isPlaying = false;
    int m_command = 0;
    // Touched on the queue only.
    std::unique_ptr<MoviePlayer> m_player;
    SerialQueue m_queue{QStringLiteral("com.orvel.VideoEditorPlayback")};
};

} // namespace orvel
