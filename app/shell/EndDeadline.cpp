#include "app/shell/EndDeadline.h"

#include "Platform/logging/LibraryLog.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <semaphore>
#include <thread>

#include <semaphore.h>
#include <time.h>

namespace orvel::EndDeadline {

namespace {

// Nanoseconds of the monotonic clock, steady_clock's own; 0 before a request.
std::atomic<std::int64_t> requestNanoseconds = 0;
static_assert(std::atomic<std::int64_t>::is_always_lock_free, "read and written by a signal handler");
// Posted at the first request: sem_post is one of the calls a signal handler may make.
sem_t requestCame;
std::atomic<bool> started = false;
std::atomic<bool> prepared = false;

// How long the line about the end may take: the log's lock may be held by
// a write that never returns (standard error a full pipe nobody reads).
constexpr std::chrono::milliseconds lineBound{300};
// The line, and the system's taking back of the process (its threads, its
// memory), take a moment: begun this much before the bound, the end comes
// within it.
constexpr std::chrono::milliseconds endingTime{600};

const QString endLine = QStringLiteral("Orvel ends at its deadline: the work still running is left");

void sayAndEnd()
{
    const auto written = std::make_shared<std::binary_semaphore>(0);
    std::thread([written] {
        if (!LibraryLog::writeOwnLineToLog(LibraryLog::Level::warning, endLine)) {
            std::fputs(endLine.toUtf8().append('\n').constData(), stderr);
            std::fflush(stderr);
        }
        written->release();
    }).detach();
    written->try_acquire_for(lineBound);
    // Without the statics' destructors, which would wait for that work.
    std::_Exit(0);
}

} // namespace

void prepare(std::chrono::milliseconds bound)
{
    if (started.exchange(true))
        return;
    sem_init(&requestCame, 0, 0);
    prepared = true;
    // A request that came before the watch stood.
    if (requestNanoseconds.load() != 0)
        ::sem_post(&requestCame);
    // Detached: a program that ends before the deadline takes it along.
    std::thread([bound] {
        while (sem_wait(&requestCame) != 0 && errno == EINTR) {
        }
        const std::chrono::steady_clock::time_point asked{std::chrono::nanoseconds(requestNanoseconds.load())};
        std::this_thread::sleep_until(asked + std::max(bound - endingTime, bound / 2));
        sayAndEnd();
    }).detach();
}

void requestArrived() noexcept
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    std::int64_t none = 0;
    const std::int64_t arrived = std::int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
    if (requestNanoseconds.compare_exchange_strong(none, arrived) && prepared.load())
        ::sem_post(&requestCame);
}

std::optional<std::chrono::steady_clock::time_point> requestedAt()
{
    const std::int64_t at = requestNanoseconds.load();
    if (at == 0)
        return std::nullopt;
    return std::chrono::steady_clock::time_point(std::chrono::nanoseconds(at));
}

} // namespace orvel::EndDeadline
