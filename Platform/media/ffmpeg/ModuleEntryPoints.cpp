// The entry points of the media encoding module; see MediaEncodingModule.h.
#include "Platform/media/MediaEncodingModule.h"
#include "Platform/media/ffmpeg/FFmpegCommandRun.h"
#include "Platform/media/ffmpeg/FFmpegLogRouting.h"
#include "Platform/media/ffmpeg/FFmpegMovieWriter.h"
#include "Platform/media/ffmpeg/MovieRangeExport.h"
#include "Platform/media/ffmpeg/PlainMovieRewrite.h"
#include "Platform/media/ffmpeg/X11GrabPipeline.h"
#include "Platform/modules/ModuleObject.h"
#include "Platform/recording/pulse/PulseDefaultSource.h"
#include "Platform/recording/pulse/PulseSoundInput.h"

using namespace orvel;

// FFmpeg's lines go to their run or the program's log from the module's first
// call on.
__attribute__((constructor)) static void routeFFmpegLogsOnLoad()
{
    // The constructor attribute runs this while the module is being loaded, before an entry point
    // can be called.
    routeFFmpegLogs();
}

// The C linkage gives each entry point a plain name to look up, though the signatures use C++ and
// Qt types: caller and module must be built with matching ones.
extern "C" __attribute__((visibility("default"))) int orvelLiveObjects()
{
    return ModuleObject::liveCount();
}

// A plain C name carries no types, so a signature that differs from the one the caller casts to
// would still be found and called. The check after each entry point makes that a compile error.
static_assert(std::is_same_v<decltype(orvelLiveObjects), MediaEncodingModule::LiveObjects>);

extern "C" __attribute__((visibility("default"))) bool orvelOpenMovieWriter(const QString& path,
    const VideoTrackSettings& video, const AudioTrackSettings* audio, MovieWriter** writer, MovieWriterError* error)
{
    // A null audio means a movie without a sound track; otherwise the settings are copied.
    auto opened = FFmpegMovieWriter::open(path, video, audio ? std::optional(*audio) : std::nullopt);
    if (opened.isFailure()) {
        *error = opened.error();
        return false;
    }
    *writer = std::move(opened).value().release();
    // On success only the writer is set, and the caller owns the raw pointer; on failure only the
    // error is. Both pointers must be valid.
    return true;
}

static_assert(std::is_same_v<decltype(orvelOpenMovieWriter), MediaEncodingModule::OpenMovieWriter>);

extern "C" __attribute__((visibility("default"))) bool orvelRecoverUnfinishedMovie(const QString& moviePath,
                                                                                  const std::atomic<bool>& stop,
                                                                                  MovieWriterError* error)
{
    // The flag is passed on by reference, so it must live until the call returns, and another
    // thread can set it meanwhile.
    const Result<void, MovieWriterError> recovered = recoverUnfinishedMovieFile(moviePath, stop);
    if (recovered.isFailure())
        *error = recovered.error();
    return recovered.isSuccess();
}

static_assert(std::is_same_v<decltype(orvelRecoverUnfinishedMovie), MediaEncodingModule::RecoverUnfinishedMovie>);

extern "C" __attribute__((visibility("default"))) bool orvelOpenSoundInput(const QString& sourceName,
                                                                          SoundInput** input, MicrophoneError* error)
{
    auto opened = PulseSoundInput::open(sourceName);
    if (opened.isFailure()) {
        *error = opened.error();
        return false;
    }
    *input = std::move(opened).value().release();
    // The caller now owns the input and has to delete it, as with the movie writer.
    return true;
}

static_assert(std::is_same_v<decltype(orvelOpenSoundInput), MediaEncodingModule::OpenSoundInput>);

extern "C" __attribute__((visibility("default"))) bool orvelDefaultSoundSource(QString* sourceName)
{
    // Without a default source the caller's string stays untouched and the answer is false, with
    // no reason given.
    const std::optional<QString> name = pulseDefaultSourceName();
    if (name)
        *sourceName = *name;
    return name.has_value();
}

static_assert(std::is_same_v<decltype(orvelDefaultSoundSource), MediaEncodingModule::DefaultSoundSource>);

extern "C" __attribute__((visibility("default"))) bool orvelOpenX11GrabPipeline(const DevicePipelineSettings& settings,
    DevicePipeline** pipeline, DevicePipelineError* error)
{
    auto opened = X11GrabPipeline::open(settings);
    if (opened.isFailure()) {
        *error = opened.error();
        return false;
    }
    *pipeline = std::move(opened).value().release();
    // Ownership passes to the caller here as well; the error is left as it was.
    return true;
}

static_assert(std::is_same_v<decltype(orvelOpenX11GrabPipeline), MediaEncodingModule::OpenX11GrabPipeline>);

extern "C" __attribute__((visibility("default"))) std::shared_ptr<FFmpegExecution> orvelExecuteFFmpeg(
    const QStringList& arguments, FFmpegCallbacks callbacks)
{
    // Unlike the openers above, this hands out shared ownership and has no error to fill in. The
    // callbacks are moved on, while the arguments are only borrowed from the caller.
    return FFmpegCommandRun::start(arguments, std::move(callbacks));
}

static_assert(std::is_same_v<decltype(orvelExecuteFFmpeg), MediaEncodingModule::ExecuteFFmpeg>);

extern "C" __attribute__((visibility("default"))) std::shared_ptr<MovieExport> orvelExportMovieRange(
    const QString& sourcePath, const QString& destinationPath, MovieTimeRange range,
    std::function<void(const MovieExportResult&)> completion)
{
    // The result does not come back from this call: it goes to the completion, which is moved into
    // the export. The returned object stands for the export itself.
    return MovieRangeExport::start(sourcePath, destinationPath, range, std::move(completion));
}

static_assert(std::is_same_v<decltype(orvelExportMovieRange), MediaEncodingModule::ExportMovieRange>);
