#pragma once

#include "Platform/media/FFmpegCommand.h"
#include "Platform/media/MovieExport.h"
#include "Platform/testing/EventLoop.h"

#include <QString>

#include <gtest/gtest.h>

#include <future>
#include <memory>

namespace orvel::testing {

// A GIF conversion or a trim export under way, with the future of its end.
template<class Job, class Ending>
struct MediaJob {
    std::shared_ptr<Job> job;
    std::future<Ending> ended;
};

// The GIF conversion of the whole movie at ten frames a second, as the program asks for it.
inline MediaJob<FFmpegExecution, FFmpegExecutionResult> startGIFConversion(const QString& movie, const QString& gif)
{
    auto ending = std::make_shared<std::promise<FFmpegExecutionResult>>();
    FFmpegCallbacks callbacks;
    callbacks.completion = [ending](const FFmpegExecutionResult& result) { ending->set_value(result); };
    auto job = executeFFmpegAsync({QStringLiteral("-i"), movie, QStringLiteral("-vf"),
                                   QStringLiteral("fps=10,split[s0][s1];[s0]palettegen[p];[s1][p]paletteuse"),
                                   QStringLiteral("-y"), gif},
                                  std::move(callbacks));
    return {std::move(job), ending->get_future()};
}

inline MediaJob<MovieExport, MovieExportResult> startTrimExport(const QString& movie, const QString& trimmed,
                                                                MovieTimeRange range)
{
    auto ending = std::make_shared<std::promise<MovieExportResult>>();
    auto job = exportMovieRangeAsync(movie, trimmed, range,
                                     [ending](const MovieExportResult& result) { ending->set_value(result); });
    return {std::move(job), ending->get_future()};
}

// Waits for the job's end while the main thread runs its event loop: what the
// program does there meanwhile (serve a loopback server, look for unused
// modules) goes on.
template<class Value>
Value served(std::future<Value> future)
{
    using namespace std::chrono_literals;
    EXPECT_TRUE(processEventsUntil([&] { return future.wait_for(0s) == std::future_status::ready; }, 30s));
    return future.get();
}

} // namespace orvel::testing
