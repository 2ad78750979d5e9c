/*
 * Opens a movie in the playback module and turns the raw pointer and error text it gives into a
 * Result that owns the player.
 */
#include "Platform/media/MoviePlayer.h"

#include "Platform/modules/LoadableModule.h"

namespace orvel {

namespace {

// A movie is trimmed in one sitting; one opened after this long idle loads
// the module again.
constexpr std::chrono::seconds kPlayerKeepTimeWhenUnused(30);

LoadableModule& playbackModule()
{
    // The static is set up once, on the first call, so later calls get the same module.
    static LoadableModule& loaded = LoadableModule::lastingUnloadedWhenUnused(
        QString::fromLatin1(MoviePlaybackModule::fileName), kPlayerKeepTimeWhenUnused, MoviePlaybackModule::liveObjects);
    return loaded;
}

} // namespace

Result<std::unique_ptr<MoviePlayer>, QString> openMoviePlayer(const QString& path)
{
    using Opened = Result<std::unique_ptr<MoviePlayer>, QString>;
    const LoadableModule::Hold hold = playbackModule().hold();
    const auto open = playbackModule().function<MoviePlaybackModule::OpenPlayer>(MoviePlaybackModule::openPlayer);
    if (open.isFailure())
        return Opened::failure(QStringLiteral("The movie player is missing: ") + open.error());
    QString error;
    // Owned from here on, so the player is deleted on every way out unless it is moved into the
    // result.
    std::unique_ptr<MoviePlayer> player(open.value()(path, &error));
    if (!player)
        return Opened::failure(error);
    return Opened::success(std::move(player));
}

} // namespace orvel
