#pragma once

#include "Platform/testing/PrivateSoundServer.h"

#include <QProcess>

namespace orvel::testing {

// Another program that reads a source of the test sound server in fragments
// of 20 ms, as a desktop's own use of a microphone does. While it listens,
// the null sink's monitor hands a new reader its sound at once, as a
// microphone does, where alone it works seconds ahead and gives a new reader
// nothing for a second or two.
class SoundListener {
public:
    SoundListener(const PrivateSoundServer& server, const QString& source);
    ~SoundListener();

    SoundListener(const SoundListener&) = delete;
    SoundListener& operator=(const SoundListener&) = delete;

    // Whether the source has handed the program its sound, within a bound.
    bool hears();

private:
    QProcess m_reader;
};

} // namespace orvel::testing
