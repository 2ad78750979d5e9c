/*
 * Copies texts on both ways out of the module: in values its objects return, and in arguments it
 * passes to handlers. An owned() overload for a structure replaces the text fields in it, and the
 * owning() template in the header picks the overload by the handler's argument type. The wrapper
 * classes forward their calls to the object they own, wrapping handlers such as a completion on
 * the way in.
 */
#include "Platform/media/MediaModuleTexts.h"

namespace orvel::MediaModuleTexts {

namespace {

class OwningMovieWriter final : public MovieWriter {
public:
    explicit OwningMovieWriter(std::unique_ptr<MovieWriter> writer) : m_writer(std::move(writer)) {}

    void startSession(HostTime at) override { m_writer->startSession(at); }
    bool isReadyForMoreVideo() const override { return m_writer->isReadyForMoreVideo(); }
    bool isReadyForMoreAudio() const override { return m_writer->isReadyForMoreAudio(); }
    void appendVideo(VideoFrame frame) override { m_writer->appendVideo(std::move(frame)); }
    void appendAudio(AudioBuffer buffer) override { m_writer->appendAudio(std::move(buffer)); }
    void whenWritingFails(std::function<void(MovieWriterError)> failed) override
    {
        // An empty handler stays empty through owning(), so the inner writer can still tell that
        // none was given.
        m_writer->whenWritingFails(owning(std::move(failed)));
    }
    void finish(HostTime endOfSession, std::function<void(Result<void, MovieWriterError>)> completion) override
    {
        m_writer->finish(endOfSession, owning(std::move(completion)));
    }

private:
    const std::unique_ptr<MovieWriter> m_writer;
};

class OwningSoundInput final : public SoundInput {
public:
    explicit OwningSoundInput(std::unique_ptr<SoundInput> input) : m_input(std::move(input)) {}

    // A buffer comes back as it was read; a failure is built anew around a copied error.
    Result<AudioBuffer, MicrophoneError> read() override { return owned(m_input->read()); }
    void interrupt() override { m_input->interrupt(); }

private:
    const std::unique_ptr<SoundInput> m_input;
};

class OwningDevicePipeline final : public DevicePipeline {
public:
    explicit OwningDevicePipeline(std::unique_ptr<DevicePipeline> pipeline) : m_pipeline(std::move(pipeline)) {}

    void start(DevicePipelineEvents events) override
    {
        // The braces fill the events by position, so this order must follow that of
        // DevicePipelineEvents. didStart goes through as it came.
        m_pipeline->start({std::move(events.didStart), owning(std::move(events.stoppedByItself)),
                           owning(std::move(events.finished))});
    }
    void pause() override { m_pipeline->pause(); }
    void resume() override { m_pipeline->resume(); }
    void stop() override { m_pipeline->stop(); }

private:
    const std::unique_ptr<DevicePipeline> m_pipeline;
};

} // namespace

QString owned(const QString& text)
{
    // A copy of a QString shares its characters, those of a literal too;
    // these are new ones. A null text stays null.
    return text.isNull() ? QString() : QString(text.constData(), text.size());
}

MovieWriterError owned(MovieWriterError error)
{
    error.detail = owned(error.detail);
    return error;
}

MicrophoneError owned(MicrophoneError error)
{
    error.sourceName = owned(error.sourceName);
    error.detail = owned(error.detail);
    return error;
}

DevicePipelineError owned(DevicePipelineError error)
{
    error.detail = owned(error.detail);
    // The nested movie goes through the owned() overload for its own type; without this step its
    // texts could still share the module's characters.
    error.movie = owned(std::move(error.movie));
    return error;
}

FFmpegExecutionResult owned(FFmpegExecutionResult result)
{
    result.failStackTrace = owned(result.failStackTrace);
    return result;
}

MovieExportResult owned(MovieExportResult result)
{
    result.error = owned(result.error);
    return result;
}

FFmpegCallbacks owning(FFmpegCallbacks callbacks)
{
    // Filled by position: completion first, then log, as FFmpegCallbacks declares them.
    return {owning(std::move(callbacks.completion)), owning(std::move(callbacks.log))};
}

std::unique_ptr<MovieWriter> owning(std::unique_ptr<MovieWriter> writer)
{
    // The writer must not be null: the wrapper itself would then be non-null and call through
    // nothing.
    return std::make_unique<OwningMovieWriter>(std::move(writer));
}

std::unique_ptr<SoundInput> owning(std::unique_ptr<SoundInput> input)
{
    return std::make_unique<OwningSoundInput>(std::move(input));
}

std::unique_ptr<DevicePipeline> owning(std::unique_ptr<DevicePipeline> pipeline)
{
    return std::make_unique<OwningDevicePipeline>(std::move(pipeline));
}

} // namespace orvel::MediaModuleTexts
