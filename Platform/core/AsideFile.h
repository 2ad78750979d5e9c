#pragma once

#include <QString>

namespace orvel {

// Moves a file that cannot be read out of the way, beside itself, under its
// name followed by ".corrupt-" and the time in UTC, so that every damaged
// version is kept for the user and none replaces an earlier one. Returns the
// new path, or an empty text when the file could not be moved.
QString moveFileAside(const QString& path);

} // namespace orvel
