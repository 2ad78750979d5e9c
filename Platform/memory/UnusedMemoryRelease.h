#pragma once

#include <QTimer>

#include <chrono>
#include <functional>

namespace orvel {

// What a part of the program keeps warm for its next use while nobody uses it
// (a screen reading's memory, a hidden window's backing store, pictures drawn
// for it), let go of once the part has stayed unused for a keep time: used
// again soon, the part finds all of it at hand; left alone, it costs nothing.
// After the part's own release, the fonts the part drew with, the pages the
// allocator freed and the code the part ran go back to the system too. Main
// thread.
class UnusedMemoryRelease {
public:
    // The release lets go of what the part keeps; it runs on the main thread.
    UnusedMemoryRelease(std::chrono::milliseconds keepTime, std::function<void()> release);

    void setKeepTime(std::chrono::milliseconds keepTime);
    // The part went out of use: the keep time starts, anew if it ran already.
    void partUnused();
    // The part is in use again: nothing goes.
    void partInUse();

private:
    void letGo();

    QTimer m_keepTime;
    std::function<void()> m_release;
};

} // namespace orvel
