/*
 * Records part of a screen through a single device pipeline that handles picture, sound and movie
 * together. Starting gathers the settings and opens the pipeline on the preparation queue; the
 * outcome returns to the main queue, where the pipeline is kept, given its callbacks and started.
 * Stop and pause requests that come before the pipeline exists are held in flags and applied once
 * it does. The callbacks post through the guarded queue, so that none touches a recorder that is
 * gone.
 */
#include "app/recording/ScreenRecorder.h"

#include "app/recording/AVAssetWriterFactory.h"
#include "app/recording/ShareableContent.h"
#include "app/recording/WebcamPicture.h"

#include "OrvelShared/foundation/extensions/StandardOutput.h"
#include "Platform/PlatformLoader.h"

namespace orvel {

ScreenRecorder::ScreenRecorder(const RecordingOptions& options) : m_options(options) {}

ScreenRecorder::~ScreenRecorder() = default;

void ScreenRecorder::start(StartCompletion completion)
{
    const Result<RecordedArea, RecordingError> area
        = recordedArea(ScreenListContent(), m_options.screen, m_options.selectionRectangle.topLeftOrigin);
    // Checked before the state, so an area that cannot be recorded is reported even while a
    // recording runs.
    if (area.isFailure()) {
        completion(area.error());
        return;
    }
    if (m_state == ScreenRecorderState::prepareToRecording || m_state == ScreenRecorderState::recording) {
        completion(std::nullopt);
        return;
    }
    // Kept so that a failed opening can put back the state found here.
    const ScreenRecorderState before = m_state;
    m_state = ScreenRecorderState::prepareToRecording;
    DevicePipelineSettings settings;
    settings.moviePath = m_options.destinationPath;
    settings.nativeRect = area.value().nativeRect;
    if (m_options.audioDevice) {
        settings.microphone = m_options.audioDevice->uniqueID;
        settings.microphoneName = m_options.audioDevice->name;
    }
    settings.video = AVAssetWriterFactory::videoSettings(area.value(), m_options.quality);
    settings.audio = AVAssetWriterFactory::audioSettings();
    // The image wraps the pipeline's pixels without copying them, so the webcam picture lands in
    // the frame itself. The area is captured by value because the function outlives this call.
    settings.drawOverFrame = [area = area.value()](std::uint8_t* pixels, int bytesPerLine, QSize size) {
        QImage frame(pixels, size.width(), size.height(), bytesPerLine, QImage::Format_RGB32);
        WebcamPicture::shared().drawInto(frame, area);
    };
    // Works on copies and only passes the recorder's pointer along; the guarded block on the main
    // queue is the one that uses it, so the recorder may go while the opening waits.
    recorderPreparationQueue().async([this, settings, before, completion, queue = m_mainQueue.handle()] {
        auto opened = std::make_shared<Result<std::unique_ptr<DevicePipeline>, DevicePipelineError>>(
            PlatformLoader::forApplication().openDevicePipeline(settings));
        queue.async([this, opened, before, completion] {
            if (opened->isFailure()) {
                m_state = before;
                m_ended = true;
                completion(RecordingError::fromDevicePipeline(opened->error()));
                // An abort asked during the opening has no pipeline whose finish would answer it,
                // so it is answered here.
                if (const std::function<void()> aborted = std::exchange(m_whenAborted, {}))
                    aborted();
                return;
            }
            run(std::move(*opened).value());
            completion(std::nullopt);
        });
    });
}

void ScreenRecorder::run(std::unique_ptr<DevicePipeline> pipeline)
{
    m_pipeline = std::move(pipeline);
    const GuardedMainQueue::Handle queue = m_mainQueue.handle();
    // Passed on before the start, so that a pause asked during the opening is already in force
    // when the pipeline starts.
    if (m_pauseAsked)
        m_pipeline->pause();
    m_pipeline->start({
        [this, queue] {
            queue.async([this] {
                m_state = ScreenRecorderState::recording;
                if (m_delegate)
                    m_delegate->screenRecorderDidStart(*this);
            });
        },
        // The scene hears it as the stream recorder's input going away, and
        // aborts: the movie, finished whole, is the scene's to place.
        [this, queue](DevicePipelineError error) {
            queue.async([this, error] {
                // An input lost while the stop closes the movie ended nothing:
                // the stop did, and its finish places the movie.
                if (m_stopAsked) {
                    printLine(QStringLiteral("An input went away as the recording stopped: ") + error.description());
                    return;
                }
                printLine(QStringLiteral("Stream stopped with error = ") + error.description());
                // Keeps the later finish from reporting a second ending to the delegate.
                m_stoppedByItself = true;
                if (m_delegate)
                    m_delegate->screenRecorderDidStop(*this, RecordingError::fromDevicePipeline(error));
            });
        },
        [this, queue](Result<void, DevicePipelineError> result) {
            queue.async([this, result] { finished(result); });
        },
    });
    // A stop during the opening found no pipeline to stop. It follows the start, when the
    // callbacks that report the finish are in place.
    if (m_stopAsked)
        m_pipeline->stop();
}

void ScreenRecorder::finished(const Result<void, DevicePipelineError>& result)
{
    m_state = result.isFailure() ? ScreenRecorderState::error : ScreenRecorderState::notRecording;
    m_ended = true;
    // After a lost input or an abort the delegate gets no finish. The completion is taken out
    // before it is called, so it runs once.
    if (m_stoppedByItself || m_whenAborted) {
        if (const std::function<void()> aborted = std::exchange(m_whenAborted, {}))
            aborted();
        return;
    }
    if (!m_delegate)
        return;
    m_delegate->screenRecorderDidFinish(*this, result.isFailure()
        ? RecordingResult::failure(RecordingError::fromDevicePipeline(result.error()))
        : RecordingResult::success(m_options.destinationPath));
}

void ScreenRecorder::stop()
{
    m_stopAsked = true;
    if (m_pipeline)
        m_pipeline->stop();
}

void ScreenRecorder::abort(std::function<void()> completion)
{
    // The recording is already over, for instance after a lost input, so no finish will come to
    // answer the abort. The completion is posted and does not run inside this call.
    if (m_ended)
        return m_mainQueue.async(std::move(completion));
    // Set before stopping, so that the finish finds it and answers the abort instead of the
    // delegate.
    m_whenAborted = std::move(completion);
    stop();
}

void ScreenRecorder::pause()
{
    if (m_pipeline)
        m_pipeline->pause();
    else
        m_pauseAsked = true;
    // Posted even when the pause is only noted for later, and heard after this call has returned.
    m_mainQueue.async([this] {
        if (m_delegate)
            m_delegate->screenRecorderDidPause(*this);
    });
}

void ScreenRecorder::resume()
{
    if (m_pipeline)
        m_pipeline->resume();
    else
        m_pauseAsked = false;
    m_mainQueue.async([this] {
        if (m_delegate)
            m_delegate->screenRecorderDidResume(*this);
    });
}

} // namespace orvel
