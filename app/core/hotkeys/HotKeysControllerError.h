#pragma once

#include "Platform/hotkeys/GlobalKeyGrabber.h"

#include <QString>

#include <cstdint>

namespace orvel {

// A hot key the desktop refused. The status is the code the key's registration
// has always been reported with, so that reports read alike everywhere.
struct HotKeysControllerError {
    // The key is held by another program.
    static constexpr std::int32_t hotKeyExists = -9878;
    // The combination names no key this keyboard has.
    static constexpr std::int32_t hotKeyInvalid = -9879;
    // The display server refused for a reason of its own.
    static constexpr std::int32_t internalError = -9868;
    // The display server offers no desktop-wide hot keys.
    static constexpr std::int32_t unimplemented = -4;

    std::int32_t osStatus = 0;

    static HotKeysControllerError from(const KeyGrabError& error);

    // "HotKeysController error. OSStatus code: <status>"
    QString localizedDescription() const;

    bool operator==(const HotKeysControllerError&) const = default;
};

} // namespace orvel
