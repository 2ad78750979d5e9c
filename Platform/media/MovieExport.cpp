/*
 * Starts a movie export through an entry point of the media encoding module; when that cannot be
 * looked up, the completion hears of the failure before the function returns.
 */
#include "Platform/media/MovieExport.h"

#include "Platform/media/MediaEncodingModule.h"
#include "Platform/media/MediaModuleTexts.h"

namespace orvel {

namespace {

// What is left of an export that could not start.
class EndedExport final : public MovieExport {
public:
    float progress() const override { return 0; }
    void cancel() override {}
};

} // namespace

std::shared_ptr<MovieExport> exportMovieRangeAsync(const QString& sourcePath, const QString& destinationPath,
                                                   MovieTimeRange range,
                                                   std::function<void(const MovieExportResult&)> completion)
{
    // Held until the return, so it covers both the lookup and the call into the module.
    const LoadableModule::Hold hold = MediaEncodingModule::module().hold();
    const auto start = MediaEncodingModule::module().function<MediaEncodingModule::ExportMovieRange>(
        MediaEncodingModule::exportMovieRange);
    if (start.isFailure()) {
        if (completion)
            completion({MovieExportStatus::failed, QStringLiteral("FFmpeg is not available: ") + start.error()});
        // Given instead of null, so that progress() and cancel() can be called without a check.
        return std::make_shared<EndedExport>();
    }
    return start.value()(sourcePath, destinationPath, range, MediaModuleTexts::owning(std::move(completion)));
}

} // namespace orvel
