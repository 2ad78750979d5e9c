#include "Platform/media/ffmpeg/X11GrabPipeline.h"

#include "Platform/logging/LibraryLog.h"
#include "Platform/media/ffmpeg/EncodingErrors.h"
#include "Platform/recording/MicrophoneError.h"
#include "Platform/recording/SampleTimeLine.h"
#include "Platform/recording/pulse/PulseDefaultSource.h"
#include "Platform/recording/pulse/PulseSoundInput.h"

extern "C" {
#include <libavdevice/avdevice.h>
#include <libavutil/time.h>
}

#include <algorithm>
#include <cstring>
#include <mutex>
#include <pthread.h>

namespace orvel {

namespace {

using Opened = Result<std::unique_ptr<DevicePipeline>, DevicePipelineError>;

constexpr int kFramesPerSecond = 30;
// How often a silent source's silence is given.
constexpr std::chrono::milliseconds kSilenceStep{100};

// The time on the clock the inputs stamp their packets with.
PausedSpans::Time stampNow()
{
    return std::chrono::microseconds(av_gettime());
}

DevicePipelineError inputError(DevicePipelineError::Kind kind, int averror)
{
    return {kind, ffmpegErrorText(averror), {}};
}

// The microphone's failure, naming it as its menu does.
DevicePipelineError microphoneError(DevicePipelineError::Kind kind, const MicrophoneError& error, const QString& name)
{
    return {kind, QStringLiteral("\"%1\": %2").arg(name, error.detail), {}};
}

// A packet's time on the clock the pause and resume are stamped with.
PausedSpans::Time packetTime(const AVPacket& packet)
{
    return std::chrono::microseconds(packet.pts);
}

DevicePipelineError movieError(MovieWriterError error)
{
    return {DevicePipelineError::Kind::movieFailed, {}, std::move(error)};
}

// The device's input format, found in the device library's own lists. The
// devices are never registered with the format library: it would keep
// pointers into this module's device library, and it can outlive the module
// (the movie reading holds it too), so that the next file it probed would
// have it walk into a library gone.
const AVInputFormat* deviceFormat(const char* device)
{
    using Next = const AVInputFormat* (*)(const AVInputFormat*);
    for (const Next next : {&av_input_video_device_next, &av_input_audio_device_next}) {
        for (const AVInputFormat* format = next(nullptr); format; format = next(format)) {
            if (std::strcmp(format->name, device) == 0)
                return format;
        }
    }
    return nullptr;
}

// Opens the device's input; the status of avformat_open_input.
int openInput(AVFormatContext** context, const char* device, const QByteArray& url, AVDictionary** options)
{
    const AVInputFormat* format = deviceFormat(device);
    if (!format)
        return AVERROR_DEMUXER_NOT_FOUND;
    const int status = avformat_open_input(context, url.constData(), format, options);
    av_dict_free(options);
    return status;
}

} // namespace

Result<std::unique_ptr<DevicePipeline>, DevicePipelineError> X11GrabPipeline::open(
    const DevicePipelineSettings& settings)
{
    std::unique_ptr<X11GrabPipeline> pipeline(new X11GrabPipeline);
    const QByteArray display = settings.displayName.isEmpty() ? qgetenv("DISPLAY") : settings.displayName;
    if (display.isEmpty())
        return Opened::failure({DevicePipelineError::Kind::unsupportedDisplay, {}, {}});

    AVDictionary* screenOptions = nullptr;
    av_dict_set_int(&screenOptions, "framerate", kFramesPerSecond, 0);
    av_dict_set(&screenOptions, "video_size",
                QStringLiteral("%1x%2").arg(settings.nativeRect.width()).arg(settings.nativeRect.height()).toLatin1(), 0);
    av_dict_set_int(&screenOptions, "grab_x", settings.nativeRect.x(), 0);
    av_dict_set_int(&screenOptions, "grab_y", settings.nativeRect.y(), 0);
    av_dict_set_int(&screenOptions, "draw_mouse", 1, 0);
    if (const int status = openInput(&pipeline->m_screen, "x11grab", display, &screenOptions); status < 0)
        return Opened::failure(inputError(DevicePipelineError::Kind::grabFailed, status));

    if (settings.microphone) {
        pipeline->m_microphoneName = settings.microphoneName.isEmpty() ? *settings.microphone : settings.microphoneName;
        // Orvel's own stream rather than libavdevice's pulse input, whose
        // stream the server moves to whichever source the desktop makes its
        // default: the recording keeps the source it opened on.
        auto microphone = PulseSoundInput::open(*settings.microphone, PulseSoundInput::Reading::asHandedOver);
        if (microphone.isFailure()) {
            return Opened::failure(microphoneError(DevicePipelineError::Kind::microphoneFailed, microphone.error(),
                                                   pipeline->m_microphoneName));
        }
        pipeline->m_microphone = std::move(microphone).value();
        pipeline->m_soundFormat = {AV_SAMPLE_FMT_FLT, PulseSoundInput::channels, PulseSoundInput::sampleRate};
    }

    auto muxer = MovieMuxer::create(settings.moviePath, MovieMuxer::Layout::recoverable);
    if (muxer.isFailure())
        return Opened::failure(movieError(muxer.error()));
    pipeline->m_muxer = std::move(muxer).value();
    auto video = VideoTrackEncoder::open(*pipeline->m_muxer, settings.video);
    if (video.isFailure()) {
        pipeline->m_muxer->discard();
        return Opened::failure(movieError(video.error()));
    }
    pipeline->m_video = std::move(video).value();
    if (settings.microphone) {
        auto audio = AudioTrackEncoder::open(*pipeline->m_muxer, settings.audio);
        if (audio.isFailure()) {
            pipeline->m_muxer->discard();
            return Opened::failure(movieError(audio.error()));
        }
        pipeline->m_audio = std::move(audio).value();
    }
    if (auto header = pipeline->m_muxer->writeHeader(); header.isFailure()) {
        pipeline->m_muxer->discard();
        return Opened::failure(movieError(header.error()));
    }
    pipeline->m_packet = av_packet_alloc();
    pipeline->m_drawOverFrame = settings.drawOverFrame;
    return Opened::success(std::move(pipeline));
}

X11GrabPipeline::~X11GrabPipeline()
{
    m_stopping = true;
    if (m_soundReader)
        m_soundReader->stop(MicrophoneError::answerBound);
    if (m_thread.joinable()) {
        if (m_thread.get_id() == std::this_thread::get_id())
            m_thread.detach();
        else
            m_thread.join();
    }
    // A movie never finished is left to its recovery.
    if (m_muxer && !m_finished)
        m_muxer->abandon();
    for (AVPacket* packet : m_soundKeptBack)
        av_packet_free(&packet);
    av_packet_free(&m_packet);
    avformat_close_input(&m_screen);
}

void X11GrabPipeline::start(DevicePipelineEvents events)
{
    m_events = std::move(events);
    if (m_microphone)
        m_soundReader = PulseDeviceReader::start(std::move(m_microphone));
    m_lastSoundAt = m_lastAnswerAt = std::chrono::steady_clock::now();
    m_startedAt = stampNow();
    m_thread = std::thread(&X11GrabPipeline::run, this);
}

void X11GrabPipeline::pause()
{
    m_paused.pause(std::chrono::microseconds(av_gettime()));
}

void X11GrabPipeline::resume()
{
    m_paused.resume(std::chrono::microseconds(av_gettime()));
}

void X11GrabPipeline::stop()
{
    m_stopping = true;
}

void X11GrabPipeline::run()
{
    pthread_setname_np(pthread_self(), "DevicePipeline");
    while (!m_stopping) {
        if (std::optional<DevicePipelineError> error = readOnce()) {
            if (m_events.stoppedByItself)
                m_events.stoppedByItself(*error);
            break;
        }
        // Started with the first frame on the movie's time line, not with
        // the first packet out of the encoder, which holds a fraction of a
        // second back: a timer started then would run behind the movie.
        if (!m_started && m_firstFrameTime) {
            m_started = true;
            if (m_events.didStart)
                m_events.didStart();
        }
    }
    m_stopping = true;
    // The sound of the last frames' moments comes after them, in the block
    // under way; a block read then may reach past the last frame.
    if (m_audio)
        m_audio->endAt(movieEnd());
    if (m_soundReader) {
        // A source silent for longer than any block (a pipe whose writer says
        // nothing) has no block under way: its read may wait for ever.
        const auto blockDue = m_lastSoundAt + m_heldBack.longestBlock() - std::chrono::steady_clock::now();
        m_soundReader->stop(std::clamp(std::chrono::duration_cast<std::chrono::milliseconds>(blockDue),
                                       std::chrono::milliseconds(0),
                                       std::chrono::milliseconds(MicrophoneError::answerBound)));
    }
    encodeSoundTaken();
    encodeSoundKeptBack(true);
    logSoundLeftOut();
    // The sound track's finish gives silence up to the end where no sound came.
    Result<void, DevicePipelineError> finished = finishMovie();
    if (m_events.finished)
        m_events.finished(std::move(finished));
}

void X11GrabPipeline::logSoundLeftOut() const
{
    if (!m_soundReader || m_soundReader->packetsLeftOut() == 0)
        return;
    LibraryLog::write(LibraryLog::Level::warning, QString::fromLatin1("movie.leftOut"),
        QStringLiteral("The movie left out %1 of %2 sound buffers, which came while the encoder was behind, as a "
                       "busy machine makes it")
            .arg(m_soundReader->packetsLeftOut())
            .arg(m_soundReader->packetsRead()));
}

std::optional<DevicePipelineError> X11GrabPipeline::readOnce()
{
    // x11grab waits for the next frame's time itself.
    const int status = av_read_frame(m_screen, m_packet);
    if (status < 0)
        return inputError(DevicePipelineError::Kind::screenLost, status);
    encodeFrame(*m_packet);
    av_packet_unref(m_packet);
    return encodeSoundTaken();
}

std::optional<DevicePipelineError> X11GrabPipeline::encodeSoundTaken()
{
    if (!m_soundReader)
        return std::nullopt;
    std::deque<AVPacket*> sound;
    const std::optional<MicrophoneError> ended = m_soundReader->take(sound);
    if (!sound.empty())
        m_lastSoundAt = std::chrono::steady_clock::now();
    m_soundKeptBack.insert(m_soundKeptBack.end(), sound.begin(), sound.end());
    encodeSoundKeptBack(false);
    if (ended)
        return microphoneError(DevicePipelineError::Kind::microphoneLost, *ended, m_microphoneName);
    if (!sound.empty())
        return std::nullopt;
    // A sound server that hangs keeps the stream and sends nothing more.
    if (soundServerStoppedAnswering()) {
        return DevicePipelineError{DevicePipelineError::Kind::microphoneStoppedAnswering,
                                   QStringLiteral("\"%1\": the sound server gave no sound for %2 seconds")
                                       .arg(m_microphoneName)
                                       .arg(MicrophoneError::answerBound.count()),
                                   {}};
    }
    // A server that answered since the last sound vouches for the silence
    // of a source that has given nothing as long as a hung server is given:
    // a reader that a busy machine held up for a moment is not silent.
    if (m_soundKeptBack.empty() && m_lastAnswerAt > m_lastSoundAt
        && std::chrono::steady_clock::now() - m_lastSoundAt >= MicrophoneError::answerBound)
        giveSilence(stampNow() - m_heldBack.silenceBehind(), kSilenceStep);
    return std::nullopt;
}

bool X11GrabPipeline::soundServerStoppedAnswering()
{
    // How long the microphone may give nothing before the server is asked.
    constexpr std::chrono::seconds kAskAfter{1};
    const auto now = std::chrono::steady_clock::now();
    if (m_serverAsked && m_serverAsked->done) {
        if (m_serverAsked->answered)
            m_lastAnswerAt = std::max(m_lastAnswerAt, m_serverAsked->askedAt);
        m_serverAsked.reset();
    }
    // A source that gives nothing while its server answers (a pipe whose
    // writer is silent) is silent: the recording goes on, and the encoder
    // fills the time it gave nothing with silence.
    const auto lastSign = std::max(m_lastSoundAt, m_lastAnswerAt);
    if (now - lastSign > MicrophoneError::answerBound)
        return true;
    if (!m_serverAsked && now - lastSign > kAskAfter) {
        m_serverAsked = std::make_shared<ServerAsked>();
        m_serverAsked->askedAt = now;
        std::thread([asked = m_serverAsked] {
            pthread_setname_np(pthread_self(), "SoundServerAsked");
            asked->answered = pulseServerAnswers();
            asked->done = true;
        }).detach();
    }
    return false;
}

void X11GrabPipeline::encodeFrame(AVPacket& packet)
{
    const std::optional<PausedSpans::Time> time = m_paused.timeWithoutPauses(packetTime(packet));
    if (!time)
        return;
    if (!m_firstFrameTime)
        m_firstFrameTime = *time;
    const AVCodecParameters& format = *m_screen->streams[0]->codecpar;
    const int bytesPerLine = format.width * 4;
    if (packet.size < bytesPerLine * format.height)
        return;
    m_lastTime = *time - *m_firstFrameTime;
    // The sound is read up to the moment it is taken, after the frame's
    // encoding, which a busy machine makes late: whole frames of it encoded
    // past the last picture could no longer be left out at the stop.
    if (m_audio)
        m_audio->endAt(movieEnd());
    if (m_drawOverFrame && av_packet_make_writable(&packet) >= 0)
        m_drawOverFrame(packet.data, bytesPerLine, QSize(format.width, format.height));
    m_video->encode(packet.data, bytesPerLine, QSize(format.width, format.height),
                    static_cast<AVPixelFormat>(format.format), m_lastTime);
}

void X11GrabPipeline::encodeSoundKeptBack(bool whatMayFollow)
{
    // Pieces of one block come a few milliseconds apart; more may follow
    // within this, as long as the first has not waited the longest.
    constexpr std::int64_t kPiecesApartMicroseconds = 15'000;
    constexpr std::int64_t kLongestWaitMicroseconds = 100'000;
    const int bytesPerFrame = m_soundFormat.channels * av_get_bytes_per_sample(m_soundFormat.layout);
    if (m_soundKeptBack.empty() || bytesPerFrame <= 0 || m_soundFormat.rate <= 0)
        return;
    const std::int64_t now = av_gettime();
    if (!whatMayFollow && now - m_soundKeptBack.back()->pts < kPiecesApartMicroseconds
        && now - m_soundKeptBack.front()->pts < kLongestWaitMicroseconds)
        return;
    // A thread held up takes the reads of seconds at once: each run of
    // pieces read together is placed by itself, so that sound read after a
    // quiet spell is placed by when it came, not right after the sound
    // before the spell.
    while (!m_soundKeptBack.empty()) {
        auto runEnd = std::next(m_soundKeptBack.begin());
        while (runEnd != m_soundKeptBack.end() && (*runEnd)->pts - (*std::prev(runEnd))->pts < kPiecesApartMicroseconds)
            ++runEnd;
        encodeSoundRun(m_soundKeptBack.begin(), runEnd, bytesPerFrame);
        m_soundKeptBack.erase(m_soundKeptBack.begin(), runEnd);
    }
}

void X11GrabPipeline::encodeSoundRun(std::deque<AVPacket*>::iterator first, std::deque<AVPacket*>::iterator last,
                                     int bytesPerFrame)
{
    std::int64_t samples = 0;
    for (auto packet = first; packet != last; ++packet)
        samples += (*packet)->size / bytesPerFrame;
    const PausedSpans::Time readAt = std::chrono::microseconds((*std::prev(last))->pts);
    if (!m_soundTimeLine)
        m_soundTimeLine.emplace(m_soundFormat.rate);
    // The pieces lie back to back where their whole count places them, read
    // whole at the time the last came.
    PausedSpans::Time time = m_soundTimeLine->place(readAt, samples);
    m_heldBack.handedOver(readAt - time);
    for (auto packet = first; packet != last; ++packet) {
        encodeSound(**packet, time);
        time += PausedSpans::Time(std::int64_t((*packet)->size / bytesPerFrame) * 1'000'000'000 / m_soundFormat.rate);
        av_packet_free(&*packet);
    }
}

void X11GrabPipeline::giveSilence(PausedSpans::Time upTo, std::chrono::milliseconds atLeast)
{
    const int bytesPerFrame = m_soundFormat.channels * av_get_bytes_per_sample(m_soundFormat.layout);
    if (bytesPerFrame <= 0 || m_soundFormat.rate <= 0)
        return;
    const PausedSpans::Time from = m_soundTimeLine ? *m_soundTimeLine->end() : m_startedAt;
    if (upTo - from <= std::max<PausedSpans::Time>(atLeast, PausedSpans::Time(0)))
        return;
    const std::int64_t samples = (upTo - from).count() * m_soundFormat.rate / 1'000'000'000;
    AVPacket* silence = av_packet_alloc();
    if (samples <= 0 || !silence || av_new_packet(silence, int(samples * bytesPerFrame)) < 0) {
        av_packet_free(&silence);
        return;
    }
    // Zero is silence in each of the microphone's sample layouts.
    std::memset(silence->data, 0, std::size_t(silence->size));
    if (!m_soundTimeLine)
        m_soundTimeLine.emplace(m_soundFormat.rate);
    encodeSound(*silence, m_soundTimeLine->place(upTo, samples));
    av_packet_free(&silence);
}

void X11GrabPipeline::encodeSound(const AVPacket& packet, PausedSpans::Time captured)
{
    if (!m_firstFrameTime)
        return;
    const auto [layout, channels, rate] = m_soundFormat;
    const int bytesPerSample = av_get_bytes_per_sample(layout);
    if (channels <= 0 || bytesPerSample <= 0 || rate <= 0)
        return;
    const int bytesPerFrame = channels * bytesPerSample;
    // A packet may hold the sound of seconds, as a source that hands it over
    // in blocks gives it: each sample is kept or cut by its own time.
    for (const PausedSpans::Samples& part :
         m_paused.samplesOutsideThePauses(captured, packet.size / bytesPerFrame, rate)) {
        // Sound from before the first frame has no place on the time line.
        const std::int64_t early = samplesTakenBefore(part.time, part.count, rate, *m_firstFrameTime);
        if (early == part.count)
            continue;
        const std::uint8_t* samples = packet.data + (part.first + early) * bytesPerFrame;
        const PausedSpans::Time time = part.time + PausedSpans::Time(early * 1'000'000'000 / rate);
        m_audio->append(&samples, int(part.count - early), layout, rate, channels, time - *m_firstFrameTime);
    }
}

PausedSpans::Time X11GrabPipeline::movieEnd() const
{
    return m_lastTime + std::chrono::nanoseconds(1'000'000'000 / kFramesPerSecond);
}

Result<void, DevicePipelineError> X11GrabPipeline::finishMovie()
{
    m_finished = true;
    m_video->flush();
    if (m_audio)
        m_audio->finish(movieEnd());
    const std::int64_t frames = m_video->framesWritten();
    Result<void, MovieWriterError> written = m_muxer->finish();
    if (written.isFailure())
        return Result<void, DevicePipelineError>::failure(movieError(written.error()));
    if (frames == 0) {
        m_muxer->discard();
        return Result<void, DevicePipelineError>::failure(movieError(
            {MovieWriterError::Kind::nothingRecorded, QString::fromLatin1("no video frame was written")}));
    }
    return Result<void, DevicePipelineError>::success();
}

} // namespace orvel
