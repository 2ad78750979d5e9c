#pragma once

#include <chrono>
#include <functional>

namespace orvel {

// The Qt GUI thread is the main thread: every window, view and controller lives
// there, and results of background work come back to it through MainQueue.
// Work queued once the application object is gone (at exit) is dropped.
namespace MainQueue {

// Runs the work on the main thread, always one queued turn later, even when
// called on the main thread.
void async(std::function<void()> work);

// Runs the work on the main thread after the delay.
void asyncAfter(std::chrono::milliseconds delay, std::function<void()> work);

// Runs the work at once when called on the main thread, otherwise queues it there.
void runOnMain(std::function<void()> work);

bool isMainThread();

} // namespace MainQueue

// Stops a debug build when called off the main thread; logs in a release build.
void assertMainThread(const char* where);

} // namespace orvel
