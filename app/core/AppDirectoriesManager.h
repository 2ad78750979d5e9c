#pragma once

#include "app/core/settings/SettingsService.h"

#include "OrvelShared/foundation/files/DirectoriesManager.h"
#include "Platform/container/ServiceContainer.h"

namespace orvel {

// The folders of the application: the library is the folder people chose in
// the settings, read at every call, else the default one.
class AppDirectoriesManager final : public DirectoriesManager {
public:
    // The chosen folder as stored, neither created nor checked: whoever uses
    // a folder that went missing meets the failure there.
    FolderResult orvelUserFilesDirectory() const override;

private:
    Injected<SettingsService> m_settingsService {QStringLiteral("settingsService")};
};

} // namespace orvel
