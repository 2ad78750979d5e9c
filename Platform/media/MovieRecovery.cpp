/*
 * Forwards the recovery to a function looked up in the encoding module, and turns its bool and
 * error out-parameter into a Result.
 */
#include "Platform/media/MovieRecovery.h"

#include "Platform/media/MediaEncodingModule.h"
#include "Platform/media/MediaModuleTexts.h"

namespace orvel {

Result<void, MovieWriterError> recoverUnfinishedMovie(const QString& moviePath, const std::atomic<bool>& stop)
{
    // Taken before the lookup and, as the first local, released last: after the call and after its
    // error has gone through owned().
    const LoadableModule::Hold hold = MediaEncodingModule::module().hold();
    const auto recover = MediaEncodingModule::module().function<MediaEncodingModule::RecoverUnfinishedMovie>(
        MediaEncodingModule::recoverUnfinishedMovie);
    if (recover.isFailure())
        return Result<void, MovieWriterError>::failure({MovieWriterError::Kind::noEncoder, recover.error()});
    MovieWriterError error;
    if (!recover.value()(moviePath, stop, &error))
        return Result<void, MovieWriterError>::failure(MediaModuleTexts::owned(std::move(error)));
    return Result<void, MovieWriterError>::success();
}

} // namespace orvel
