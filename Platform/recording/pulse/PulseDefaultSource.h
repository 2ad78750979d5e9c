#pragma once

#include <QString>

#include <optional>

namespace orvel {

// The name of the sound server's default source, the microphone the
// desktop's sound settings chose; none when no server answers in a moment or
// none is chosen. Waits for the server: not on the main thread.
std::optional<QString> pulseDefaultSourceName();

// Whether the sound server answers a question in a moment: one that hangs
// does not. Waits for the server: not on the main thread.
bool pulseServerAnswers();

} // namespace orvel
