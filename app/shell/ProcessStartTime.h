#pragma once

#include <QtGlobal>

#include <optional>

namespace orvel {

// When the kernel started this process, in milliseconds since the epoch, to
// the kernel's clock tick (10 ms on most systems): the start of the program
// before the loader and the libraries' initialisers ran. None when /proc does
// not tell.
std::optional<qint64> processStartTime();

} // namespace orvel
