#pragma once

#include "Platform/core/Result.h"

#include <QString>

namespace orvel {

// A folder whose content is the user's alone: settings, the log, the
// account's files, the internal and temporary folders. A missing one is made
// with its missing parents, each open to the user only (as the base-directory
// rules ask of the XDG folders); one of the user's own that was left open to
// others (an older umask, a copied home) is closed again. A folder of another
// user is left as it is, and so is one a link in its place leads to: the
// link is the user's arrangement, the folder behind it the user's to keep.
namespace PrivateFolder {

// Makes or repairs the folder; the failure names the folder and the reason.
Result<void, QString> make(const QString& path);

} // namespace PrivateFolder

} // namespace orvel
