#pragma once

#include "OrvelShared/foundation/logging/Log.h"

namespace orvel {

// The application's log: the framework's lines and acceptance rule, plus an
// error reporter that needs no instance. There is no crash-report service on
// this platform, so reported errors are only written.
class Log final : public shared::Log {
public:
    using shared::Log::Log;

    // Writes "❤️ <description>" whatever the debug mode; callable from any
    // thread, the line is one write.
    static void reportError(const ErrorValue& error);
};

} // namespace orvel
