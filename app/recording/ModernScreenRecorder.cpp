#include "app/recording/ModernScreenRecorder.h"

#include "app/recording/AVAssetWriterFactory.h"
#include "app/recording/WebcamPicture.h"

#include "OrvelShared/foundation/extensions/StandardOutput.h"
#include "Platform/PlatformLoader.h"

#include <utility>

namespace orvel {

namespace {

// How often a stop that waits for the last sound looks whether the block
// that brought it is whole.
constexpr std::chrono::milliseconds kWholeBlockCheck{100};

// The microphone first: a microphone that cannot be had must leave no movie.
Result<ModernScreenRecorder::Parts, RecordingError> prepareParts(const ModernScreenRecorderInput& input,
    const RecordedArea& area)
{
    using Prepared = Result<ModernScreenRecorder::Parts, RecordingError>;
    ModernScreenRecorder::Parts parts;
    parts.audioRecorder = input.openedMicrophone ? input.openedMicrophone : std::make_shared<AudioRecorder>();
    if (input.audioDevice && !input.openedMicrophone) {
        const Result<void, RecordingError> setUp = parts.audioRecorder->setup(*input.audioDevice);
        if (setUp.isFailure())
            return Prepared::failure(setUp.error());
    }
    // Without a microphone the movie has no sound track: a track never given
    // a sample would be silence from end to end.
    const std::optional<AudioTrackSettings> sound
        = input.audioDevice ? std::optional(AVAssetWriterFactory::audioSettings()) : std::nullopt;
    auto writer = openMovieWriter(input.destination, AVAssetWriterFactory::videoSettings(area, input.quality), sound);
    if (writer.isFailure())
        return Prepared::failure(RecordingError::fromMovieWriter(writer.error()));
    parts.writer = std::move(writer).value();
    parts.streamOutput = std::make_unique<StreamOutput>(*parts.writer);
    parts.stream = PlatformLoader::forApplication().createScreenFrameSource(area.nativeRect);
    parts.area = area;
    return Prepared::success(std::move(parts));
}

} // namespace

void ModernScreenRecorder::create(const ModernScreenRecorderInput& input, bool highlightMouseClicks,
    MouseHighligtherView* clickHighlighter, const ShareableContent& content,
    ScreenRecordingManagerAssembler::RecorderCreated created)
{
    using Created = Result<std::unique_ptr<AnyScreenRecorder>, RecordingError>;
    if (clickHighlighter)
        clickHighlighter->setNeedHighlightMouseDuringRecording(highlightMouseClicks);
    const Result<RecordedArea, RecordingError> area = recordedArea(content, input.screen, input.selectionRectangle);
    if (area.isFailure()) {
        MainQueue::async([created = std::move(created), error = area.error()] { created(Created::failure(error)); });
        return;
    }
    recorderPreparationQueue().async([input, area = area.value(), created = std::move(created)] {
        auto prepared = std::make_shared<Result<Parts, RecordingError>>(prepareParts(input, area));
        MainQueue::async([input, prepared, created] {
            if (prepared->isFailure()) {
                created(Created::failure(prepared->error()));
                return;
            }
            created(Created::success(std::make_unique<ModernScreenRecorder>(input, std::move(*prepared).value())));
        });
    });
}

ModernScreenRecorder::ModernScreenRecorder(const ModernScreenRecorderInput& input, Parts parts)
    : m_input(input), m_parts(std::move(parts))
{
    // A movie that can no longer be written (its disk is full) ends the
    // recording at once, rather than at a stop that may come minutes later:
    // what was written is kept, and the user learns why.
    m_parts.writer->whenWritingFails([this, queue = m_mainQueue.handle()](const MovieWriterError& error) {
        queue.async([this, error] {
            if (m_finishing)
                return;
            printLine(QStringLiteral("The movie can no longer be written: ") + error.detail);
            report([this, error](ScreenRecorderDelegate& delegate) {
                delegate.screenRecorderDidStop(*this, RecordingError::fromMovieWriter(error));
            });
        });
    });
    if (!m_input.audioDevice)
        return;
    // Buffers before the first frame are dropped by the output.
    m_parts.audioRecorder->setSamplesListener(
        [output = m_parts.streamOutput.get(), soundWait = &m_soundWait](const AudioBuffer& buffer) {
            soundWait->arrived(buffer, hostClockNow());
            output->appendAudio(buffer);
        });
    m_parts.audioRecorder->setStopListener([this, queue = m_mainQueue.handle()](const RecordingError& error) {
        queue.async([this, error] {
            // Gone while the movie closes (the stop waits for the sound of
            // the last moments, which a hung server never brings), the
            // microphone ended nothing: the stop did, and its movie goes
            // where the stop asked.
            if (m_finishing) {
                printLine(QStringLiteral("The microphone went away as the recording stopped: ") + error.description);
                return;
            }
            report([this, error](ScreenRecorderDelegate& delegate) { delegate.screenRecorderDidStop(*this, error); });
        });
    });
    // One opened before the recorder reads already.
    if (!m_parts.audioRecorder->isRunning())
        m_parts.audioRecorder->start();
}

ModernScreenRecorder::~ModernScreenRecorder()
{
    m_parts.stream->stop();
    m_parts.audioRecorder->stop();
}

void ModernScreenRecorder::report(std::function<void(ScreenRecorderDelegate&)> event)
{
    m_mainQueue.async([this, event = std::move(event)] {
        if (m_delegate)
            event(*m_delegate);
    });
}

void ModernScreenRecorder::start(StartCompletion completion)
{
    // The picture begins at once, also with a microphone that has not given
    // its first sound yet: a source in use elsewhere that hands its sound over
    // in blocks brings the first one seconds later, and its samples' count
    // places it back where it was captured.
    if (m_state == ScreenRecorderState::notRecording && !m_finishing)
        startFrames();
    completion(std::nullopt);
}

void ModernScreenRecorder::startFrames()
{
    StreamOutput& output = *m_parts.streamOutput;
    const Result<void, ScreenRecordingError> started = m_parts.stream->start(
        [&output, area = m_parts.area](VideoFrame frame) {
            WebcamPicture::shared().drawInto(frame.image, area);
            output.appendVideo(StreamFrame {std::move(frame), StreamFrame::Status::complete});
        },
        [this, queue = m_mainQueue.handle()](ScreenRecordingError error) {
            queue.async([this, error] {
                printLine(QStringLiteral("Stream stopped with error = ") + error.description());
                report([this, error](ScreenRecorderDelegate& delegate) {
                    delegate.screenRecorderDidStop(*this, RecordingError::fromScreenRecording(error));
                });
            });
        });
    if (started.isFailure()) {
        m_state = ScreenRecorderState::error;
        report([this, error = RecordingError::fromScreenRecording(started.error())](ScreenRecorderDelegate& delegate) {
            delegate.screenRecorderDidFailToStart(*this, error);
        });
    } else {
        m_state = ScreenRecorderState::recording;
        report([this](ScreenRecorderDelegate& delegate) { delegate.screenRecorderDidStart(*this); });
    }
}

void ModernScreenRecorder::stop()
{
    // A recording being finished is stopped already.
    if (m_state != ScreenRecorderState::recording || m_finishing) {
        printLine(QStringLiteral("TASK REC: Can't stop the stream that isn't recording or hasn't been started yet"));
        return;
    }
    printDebugLine(QStringLiteral("TASK REC: STOPPED"));
    finish([this](const Result<void, RecordingError>& finished) {
        const RecordingResult result = finished.isFailure() ? RecordingResult::failure(finished.error())
                                                            : RecordingResult::success(m_input.destination);
        m_state = finished.isFailure() ? ScreenRecorderState::error : ScreenRecorderState::notRecording;
        if (m_delegate)
            m_delegate->screenRecorderDidFinish(*this, result);
    });
}

void ModernScreenRecorder::abort(std::function<void()> completion)
{
    finish([this, completion = std::move(completion)](const Result<void, RecordingError>&) {
        m_state = ScreenRecorderState::notRecording;
        if (completion)
            completion();
    });
}

void ModernScreenRecorder::finish(std::function<void(Result<void, RecordingError>)> completion)
{
    // An abort while a stop closes the movie (an input went away as the stop
    // waited for the last sound) takes the verdict over, as the capture
    // stopped by itself: its completion, not the stop's, runs once the movie
    // is closed whole, and the scene places it and says why it ended.
    if (m_closedMovie) {
        m_mainQueue.async([completion = std::move(completion), closed = *m_closedMovie] { completion(closed); });
        return;
    }
    m_whenMovieClosed = std::move(completion);
    if (std::exchange(m_finishing, true))
        return;
    // The picture ends where the stop was asked for. Also a stream that
    // stopped by itself: stopping it again costs nothing, and after it no
    // frame reaches the output while the movie closes.
    m_parts.stream->stop();
    // Without any frame the writer finds nothing recorded, wherever the end.
    const HostTime end = m_parts.streamOutput->latestVideoSampleTime().value_or(hostClockNow());
    auto closeMovie = [this, end] { closeMovieAt(end); };
    if (!m_parts.audioRecorder->isRunning()) {
        closeMovie();
        return;
    }
    // The sound ends with the picture, but the sound of its last moments may
    // still be on its way: a sound server hands some sources' sound over in
    // blocks of seconds, and so does a program that feeds a pipe source.
    auto closeOnce = [closeMovie = std::move(closeMovie), closed = std::make_shared<bool>(false)] {
        if (!std::exchange(*closed, true))
            closeMovie();
    };
    const GuardedMainQueue::Handle queue = m_mainQueue.handle();
    m_parts.streamOutput->endSoundAt(end, [queue, closeOnce] { queue.async(closeOnce); });
    MainQueue::asyncAfter(m_soundWait.longest(), [queue, closeOnce] { queue.async(closeOnce); });
    settleWholeBlocksUntilTheMovieCloses();
}

// No frame comes after the stop, and the microphone's next buffer may be a
// block of seconds away: the block that brought the last moments is taken
// once whole, not with the next one or at the end of the wait.
void ModernScreenRecorder::settleWholeBlocksUntilTheMovieCloses()
{
    if (m_movieClosing)
        return;
    m_parts.streamOutput->settleWholeBlocks();
    MainQueue::asyncAfter(kWholeBlockCheck, [queue = m_mainQueue.handle(), this] {
        queue.async([this] { settleWholeBlocksUntilTheMovieCloses(); });
    });
}

void ModernScreenRecorder::closeMovieAt(HostTime end)
{
    m_movieClosing = true;
    m_parts.audioRecorder->stop();
    m_parts.streamOutput->settleSound();
    m_parts.writer->finish(end, [this, queue = m_mainQueue.handle()](Result<void, MovieWriterError> finished) {
        queue.async([this, finished] {
            m_closedMovie = finished.isFailure()
                ? Result<void, RecordingError>::failure(RecordingError::fromMovieWriter(finished.error()))
                : Result<void, RecordingError>::success();
            if (const auto closed = std::exchange(m_whenMovieClosed, {}))
                closed(*m_closedMovie);
        });
    });
}

void ModernScreenRecorder::pause()
{
    m_parts.streamOutput->pause();
    report([this](ScreenRecorderDelegate& delegate) { delegate.screenRecorderDidPause(*this); });
}

void ModernScreenRecorder::resume()
{
    m_parts.streamOutput->resume();
    report([this](ScreenRecorderDelegate& delegate) { delegate.screenRecorderDidResume(*this); });
}

} // namespace orvel
