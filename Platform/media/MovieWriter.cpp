/*
 * Opens movie writers through a function looked up in the encoding module; the preparation
 * resolves the same name ahead of the first open.
 */
#include "Platform/media/MovieWriter.h"

#include "Platform/media/MediaEncodingModule.h"
#include "Platform/media/MediaModuleTexts.h"

namespace orvel {

Result<std::unique_ptr<MovieWriter>, MovieWriterError> openMovieWriter(const QString& path,
    const VideoTrackSettings& video, const std::optional<AudioTrackSettings>& audio)
{
    using Opened = Result<std::unique_ptr<MovieWriter>, MovieWriterError>;
    const LoadableModule::Hold hold = MediaEncodingModule::module().hold();
    const auto open = MediaEncodingModule::module().function<MediaEncodingModule::OpenMovieWriter>(
        MediaEncodingModule::openMovieWriter);
    if (open.isFailure())
        return Opened::failure({MovieWriterError::Kind::noEncoder, open.error()});
    MovieWriter* writer = nullptr;
    MovieWriterError error;
    // The function takes plain pointers: a null audio pointer stands for no audio track, and the
    // writer comes back raw through its out-parameter.
    if (!open.value()(path, video, audio ? &*audio : nullptr, &writer, &error))
        return Opened::failure(MediaModuleTexts::owned(std::move(error)));
    // The raw pointer gets its owner as soon as the call has succeeded, and passes through
    // owning() while the hold is still in place.
    return Opened::success(MediaModuleTexts::owning(std::unique_ptr<MovieWriter>(writer)));
}

void prepareMovieWriting()
{
    // A module that cannot be loaded fails the movie itself, which says why.
    static_cast<void>(MediaEncodingModule::module().resolve(MediaEncodingModule::openMovieWriter));
}

} // namespace orvel
