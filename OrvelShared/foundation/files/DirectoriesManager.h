#pragma once

#include "OrvelShared/foundation/files/DirectoriesService.h"

namespace orvel {

// The folders of the freedesktop layout: the library is "Orvel" in the
// Pictures folder, the internal folder "orvel" in the data home. The Pictures
// folder is created when missing, and the internal folder too, open to the
// user only (and closed again when found open to others); the library is just
// named. The application derives from it to let the user choose the library.
class DirectoriesManager : public DirectoriesService {
public:
    FolderResult orvelUserFilesDefaultDirectory() const override;
    // The default library, through the possibly overridden operation above.
    FolderResult orvelUserFilesDirectory() const override;
    FolderResult orvelInternalDirectory() const override;
    // The folder in XDG_PICTURES_DIR, else the desktop's Pictures folder,
    // else ~/Pictures.
    FolderResult picturesDirectory() const final;
};

} // namespace orvel
