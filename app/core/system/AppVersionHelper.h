#pragma once

#include <QString>

namespace orvel {

// The application's version as the program shows or sends it: the version
// the build gave the program at its start (main() sets it on the application
// object), or "Unknown" when it was given none, as in a library's test
// program. Read again at every call.
class AppVersionHelper {
public:
    static constexpr char unknownVersion[] = "Unknown";

    QString version() const;
};

} // namespace orvel
