#include "Platform/media/ffmpeg/AudioTrackEncoder.h"

#include "Platform/media/ffmpeg/EncodingErrors.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

#include <algorithm>

namespace orvel {

namespace {

// Differences of the stamps and the samples' count smaller than this are the
// jitter of the source's stamps (a busy machine wakes its reader late), not
// gaps or overlaps: the count of samples keeps the time then. Cutting or
// padding at every jitter would break the sound into clicks.
constexpr std::chrono::milliseconds kTolerance{200};

std::int64_t samplePosition(std::chrono::nanoseconds time, int sampleRate)
{
    return av_rescale(time.count(), sampleRate, 1000000000);
}

} // namespace

Result<std::unique_ptr<AudioTrackEncoder>, MovieWriterError> AudioTrackEncoder::open(
    MovieMuxer& muxer, const AudioTrackSettings& settings)
{
    using Opened = Result<std::unique_ptr<AudioTrackEncoder>, MovieWriterError>;
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (!codec)
        return Opened::failure({MovieWriterError::Kind::noEncoder, QString::fromLatin1("FFmpeg has no AAC encoder")});

    std::unique_ptr<AudioTrackEncoder> track(new AudioTrackEncoder(muxer));
    track->m_encoder = avcodec_alloc_context3(codec);
    AVCodecContext& encoder = *track->m_encoder;
    encoder.sample_fmt = AV_SAMPLE_FMT_FLTP;
    encoder.sample_rate = settings.sampleRate;
    av_channel_layout_default(&encoder.ch_layout, settings.channels);
    encoder.bit_rate = 24000 * settings.channels;
    encoder.time_base = AVRational{1, settings.sampleRate};
    if (muxer.wantsGlobalHeaders())
        encoder.flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    const int status = avcodec_open2(&encoder, codec, nullptr);
    if (status < 0)
        return Opened::failure(movieWriterError(status, "opening the AAC encoder"));

    track->m_stream = muxer.addStream(encoder);
    track->m_fifo = av_audio_fifo_alloc(encoder.sample_fmt, settings.channels, encoder.frame_size * 4);
    track->m_frame = av_frame_alloc();
    track->m_packet = av_packet_alloc();
    if (!track->m_stream || !track->m_fifo || !track->m_frame || !track->m_packet)
        return Opened::failure(movieWriterError(AVERROR(ENOMEM), "making the audio track"));
    return Opened::success(std::move(track));
}

AudioTrackEncoder::~AudioTrackEncoder()
{
    swr_free(&m_resampler);
    av_packet_free(&m_packet);
    av_frame_free(&m_frame);
    if (m_fifo)
        av_audio_fifo_free(m_fifo);
    avcodec_free_context(&m_encoder);
}

bool AudioTrackEncoder::prepareResampler(AVSampleFormat format, int sampleRate, int channels)
{
    if (m_resampler && format == m_inputFormat && sampleRate == m_inputRate && channels == m_inputChannels)
        return true;
    swr_free(&m_resampler);
    AVChannelLayout inputLayout;
    av_channel_layout_default(&inputLayout, channels);
    const int status = swr_alloc_set_opts2(&m_resampler, &m_encoder->ch_layout, m_encoder->sample_fmt,
                                           m_encoder->sample_rate, &inputLayout, format, sampleRate, 0, nullptr);
    av_channel_layout_uninit(&inputLayout);
    if (status < 0 || swr_init(m_resampler) < 0) {
        swr_free(&m_resampler);
        return false;
    }
    m_inputFormat = format;
    m_inputRate = sampleRate;
    m_inputChannels = channels;
    return true;
}

void AudioTrackEncoder::append(const std::uint8_t* const* samples, int sampleCount, AVSampleFormat format,
                               int sampleRate, int channels, std::chrono::nanoseconds sinceStart)
{
    if (sampleCount <= 0 || sampleRate <= 0 || channels <= 0 || !prepareResampler(format, sampleRate, channels))
        return;
    const int capacity = swr_get_out_samples(m_resampler, sampleCount);
    std::uint8_t** converted = nullptr;
    if (capacity <= 0
        || av_samples_alloc_array_and_samples(&converted, nullptr, m_encoder->ch_layout.nb_channels, capacity,
                                              m_encoder->sample_fmt, 0)
            < 0)
        return;
    // swr_convert takes the planes as non-const pointers, though it only reads them.
    const int count = swr_convert(m_resampler, converted, capacity, const_cast<const std::uint8_t**>(samples), sampleCount);
    if (count > 0)
        place(converted, count, samplePosition(sinceStart, m_encoder->sample_rate));
    av_freep(&converted[0]);
    av_freep(&converted);
    // Whole frames are encoded at once: a finish could no longer leave out
    // what they hold past the end.
    encodeUpTo(std::min(m_placedEnd, m_end.value_or(m_placedEnd)), false);
}

void AudioTrackEncoder::place(std::uint8_t** converted, int count, std::int64_t position)
{
    const std::int64_t tolerance = samplePosition(kTolerance, m_encoder->sample_rate);
    if (position > m_placedEnd + tolerance)
        placeSilenceUpTo(position);
    int skipped = 0;
    if (position < m_placedEnd - tolerance)
        skipped = static_cast<int>(std::min<std::int64_t>(m_placedEnd - position, count));
    if (skipped == count)
        return;
    const int bytesPerSample = av_get_bytes_per_sample(m_encoder->sample_fmt);
    std::uint8_t* planes[AV_NUM_DATA_POINTERS] = {};
    for (int channel = 0; channel < m_encoder->ch_layout.nb_channels; ++channel)
        planes[channel] = converted[channel] + static_cast<std::ptrdiff_t>(skipped) * bytesPerSample;
    av_audio_fifo_write(m_fifo, reinterpret_cast<void**>(planes), count - skipped);
    m_placedEnd += count - skipped;
}

void AudioTrackEncoder::placeSilenceUpTo(std::int64_t position)
{
    // A second at a time, each encoded before the next, so that the silence
    // of a source that gave nothing for long never lies in memory whole.
    const std::int64_t step = m_encoder->sample_rate;
    while (m_placedEnd < position) {
        const int count = static_cast<int>(std::min(position - m_placedEnd, step));
        std::uint8_t** silence = nullptr;
        if (av_samples_alloc_array_and_samples(&silence, nullptr, m_encoder->ch_layout.nb_channels, count,
                                               m_encoder->sample_fmt, 0)
            < 0)
            return;
        av_samples_set_silence(silence, 0, count, m_encoder->ch_layout.nb_channels, m_encoder->sample_fmt);
        av_audio_fifo_write(m_fifo, reinterpret_cast<void**>(silence), count);
        m_placedEnd += count;
        av_freep(&silence[0]);
        av_freep(&silence);
        encodeUpTo(std::min(m_placedEnd, m_end.value_or(m_placedEnd)), false);
    }
}

void AudioTrackEncoder::endAt(std::chrono::nanoseconds end)
{
    m_end = samplePosition(end, m_encoder->sample_rate);
}

void AudioTrackEncoder::finish(std::chrono::nanoseconds end)
{
    // Samples past the end of the movie are left out, and the time up to it
    // that no sound reached is silence: the sound lasts as long as the
    // pictures also when the last block of a source that hands its sound
    // over in blocks is still on its way, or a silent source's silence is
    // given seconds behind the moment.
    const std::int64_t endPosition = samplePosition(end, m_encoder->sample_rate);
    placeSilenceUpTo(endPosition);
    encodeUpTo(endPosition, true);
    send(nullptr);
}

void AudioTrackEncoder::encodeUpTo(std::int64_t endPosition, bool includingLastPart)
{
    const int frameSize = m_encoder->frame_size;
    for (;;) {
        const std::int64_t left = std::min<std::int64_t>(av_audio_fifo_size(m_fifo), endPosition - m_encodedEnd);
        if (left <= 0 || (left < frameSize && !includingLastPart))
            return;
        const int count = static_cast<int>(std::min<std::int64_t>(frameSize, left));
        av_frame_unref(m_frame);
        m_frame->nb_samples = count;
        m_frame->format = m_encoder->sample_fmt;
        m_frame->sample_rate = m_encoder->sample_rate;
        av_channel_layout_copy(&m_frame->ch_layout, &m_encoder->ch_layout);
        if (av_frame_get_buffer(m_frame, 0) < 0)
            return;
        av_audio_fifo_read(m_fifo, reinterpret_cast<void**>(m_frame->data), count);
        m_frame->pts = m_encodedEnd;
        m_encodedEnd += count;
        send(m_frame);
    }
}

void AudioTrackEncoder::send(const AVFrame* frame)
{
    m_muxer.encode(frame, *m_encoder, *m_stream, *m_packet);
}

} // namespace orvel
