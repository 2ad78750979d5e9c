#pragma once

#include <cstdint>

namespace orvel {

// What the shutter button shows.
enum class LoadingButtonState : std::uint8_t { notLoading = 0, loading = 1, recording = 2, timerTicking = 3 };

} // namespace orvel
