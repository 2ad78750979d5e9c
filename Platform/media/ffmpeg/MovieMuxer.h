#pragma once

#include "Platform/core/FileLock.h"
#include "Platform/core/Result.h"
#include "Platform/media/MovieWriter.h"
#include "Platform/media/ffmpeg/FFmpegOwners.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <chrono>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

namespace orvel {

// One plain MP4 file being written: its streams, the interleaving of their
// packets and the trailer. The first failed write is kept; what comes after
// it is not written.
class MovieMuxer {
public:
    enum class Layout {
        plain,
        // Written as the unfinished file of MovieRecovery.h, in fragments of
        // about a second that reach the disk as each is done; the finish
        // rewrites it as the plain movie.
        recoverable,
    };

    static Result<std::unique_ptr<MovieMuxer>, MovieWriterError> create(const QString& path,
                                                                        Layout layout = Layout::plain);
    ~MovieMuxer();

    MovieMuxer(const MovieMuxer&) = delete;
    MovieMuxer& operator=(const MovieMuxer&) = delete;

    Layout layout() const { return m_layout; }
    // Encoders that write into this file open with this set when the file
    // keeps their headers in its own header.
    bool wantsGlobalHeaders() const;
    // A stream for the opened encoder's packets.
    AVStream* addStream(const AVCodecContext& encoder);
    Result<void, MovieWriterError> writeHeader();

    // Takes the encoder's packet, in the encoder's time base.
    void write(AVPacket& packet, const AVCodecContext& encoder, AVStream& stream);
    // Hands the frame to the encoder (none drains it) and writes every packet
    // the encoder gives back, through the packet given.
    void encode(const AVFrame* frame, AVCodecContext& encoder, AVStream& stream, AVPacket& packet);
    // Writes the frame kept until the next at once, a tick long, so that
    // its fragment can go: the next frame is the same picture again, the
    // first key frame of another encoder, decoded as the first ends, and the
    // finished movie keeps that one alone (see PlainMovieRewrite.h).
    void writeHeldFrameForItsSuccessor(const AVCodecContext& encoder);
    // How many packets of the stream reached the file, or will at the finish.
    std::int64_t packetsWritten(const AVStream& stream) const;

    // Writes the trailer and closes the file; the first failure of the whole
    // file, if there was one. An unfinished file is removed, unless it is
    // recoverable and holds a video frame: it then stays for the recovery. A
    // recoverable file that cannot be rewritten as a plain movie becomes the
    // movie as it is, which players read too.
    Result<void, MovieWriterError> finish();
    // Closes and removes the file.
    void discard();
    // Closes the file unfinished: a recoverable one that holds a video frame
    // stays for the recovery, any other goes.
    void abandon();

    const std::optional<MovieWriterError>& error() const { return m_error; }

private:
    MovieMuxer(QString path, Layout layout);
    // Hands the packet, in the stream's time base, to the interleaving.
    void interleave(AVPacket& packet, const AVStream& stream);
    // Keeps the frame's packet until the next one, whose time gives it its
    // duration, and writes the one kept before.
    void holdFrame(const AVPacket& packet, const AVCodecContext& encoder, const AVStream& stream);
    // Brings the decoding times of the frames that the encoder decodes
    // before the first picture's time up to the lead its frame rate gives.
    void shortenTheDecodingLead(AVPacket& frame, const AVCodecContext& encoder, const AVStream& stream);
    // Writes a frame's packet, or keeps it until its sound is written.
    void writeFrame(FFmpegPacket frame);
    // Writes the frames kept whose sound is written, or that waited the
    // longest a frame waits for its sound; all of them when asked.
    void writeFramesWithTheirSound(bool all);
    bool soundIsWrittenFor(const AVPacket& frame) const;
    // Writes a frame's packet, and after the first one the sound that came
    // before it; cuts a recoverable file's fragment when one is due, after
    // the last of the frames written at once.
    void writeFrameNow(AVPacket& frame, bool moreAtHand = false);
    // After a frame of that decoding time, in AV_TIME_BASE units.
    void cutFragmentWhenDue(std::int64_t frameTime, bool moreAtHand);
    // Writes a sound packet once the first frame's is written, from that
    // frame's time on.
    void writeSound(AVPacket& sound, const AVStream& stream);
    bool holdsSound() const;
    // A packet's presentation time, else its decoding time, in AV_TIME_BASE
    // units; none when it has neither.
    std::optional<std::int64_t> timeOf(const AVPacket& packet) const;
    void fail(int averror, const char* doing);
    void close();
    bool holdsVideo() const;
    // Makes the closed recoverable file the plain movie.
    Result<void, MovieWriterError> complete();

    QString m_path;
    Layout m_layout;
    // The file written: the movie's path, or its unfinished file.
    QString m_writtenPath;
    // Held on a recoverable file while it is written and until it is gone,
    // placed or left for the recovery, so that no recovery takes it meanwhile.
    FileLock m_writing;
    AVFormatContext* m_context = nullptr;
    bool m_headerWritten = false;
    std::int64_t m_packets[2] = {0, 0};
    // Sound that came before the first frame's packet. The file's time line
    // is moved once, by its first packet, so that no time in it is below
    // zero; the first frame's packet comes before its picture's time (the
    // encoder reorders pictures), so it must be that first packet. Sound
    // that went first would leave the frames' first times below zero, which
    // the fragmented MP4 writer cannot write and aborts the program on.
    std::vector<FFmpegPacket> m_soundBeforeTheFirstFrame;
    // The last frame's packet, written once the next one comes or at the
    // finish. A frame's duration is the time to the next: without it the
    // fragmented MP4 writer guesses the last frame of each fragment as long
    // as the one before, and where frames came unevenly (a pause, a busy
    // machine) it then moves the next fragment's first frame, and the
    // frames after it, past their times.
    FFmpegPacket m_frameHeldBack;
    // The frames of a recoverable file with sound, after the first, until
    // the sound of their time is written too: a fragment holds the sound of
    // its pictures, and a recording cut off keeps them together, also from a
    // microphone that hands its sound over seconds late (one that works in
    // blocks, or whose first sound comes a second after the first picture).
    // A frame waits three seconds of the movie at most, so that a microphone
    // that gives nothing holds no picture back for longer.
    std::deque<FFmpegPacket> m_framesAwaitingTheirSound;
    // How far the sound written reaches, in AV_TIME_BASE units.
    std::optional<std::int64_t> m_soundWrittenUpTo;
    // Where the frame after one written for its successor is decoded, in
    // the stream's time base, until it comes.
    std::optional<std::int64_t> m_successorDecodedAt;
    // The first frame packet's decoding time, in AV_TIME_BASE units: where
    // the file's time line begins.
    std::optional<std::int64_t> m_firstFrameTime;
    // How far the first frame's decoding time lies before its picture's, in
    // the stream's time base. The encoder decodes its first frames that far
    // ahead of the pictures it reorders, measured on the frames' own times:
    // frames that a busy machine took seconds apart make it seconds. The
    // file begins at that decoding time, and without an edit list (a
    // fragmented file has none) its first picture, and the sound beside it,
    // would come that long after the movie's start, the movie silent and
    // still until then. Those frames are decoded within the lead their
    // count takes at the frame rate instead, as when the frames come evenly.
    struct DecodingLead {
        std::int64_t firstPicture = 0;
        std::int64_t measured = 0;
        std::int64_t usual = 0;
    };
    std::optional<DecodingLead> m_decodingLead;
    // The fragment being written: when it began, and its first frame's
    // decoding time in AV_TIME_BASE units.
    std::chrono::steady_clock::time_point m_fragmentBegan;
    std::optional<std::int64_t> m_fragmentFirstFrameTime;
    int m_fragmentsCut = 0;
    std::optional<MovieWriterError> m_error;
};

} // namespace orvel
