#pragma once

#include "app/core/settings/SettingsService.h"
#include "app/core/system/AlertsPresenterService.h"

#include "Platform/container/ServiceContainer.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace orvel {

// Tells the user that captures can't be saved in the library folder, names the
// folder and the problem, and offers to choose another folder, which becomes
// the library folder setting. Nothing is run with raised privileges: mending
// the folder's permissions is left to the user. Main thread.
class LibraryFolderAccessAlert {
public:
    // Asks for a folder, starting at the given one; nothing when the user cancels.
    using FolderChooser = std::function<std::optional<QString>(const QString& startFolder)>;

    explicit LibraryFolderAccessAlert(FolderChooser chooser = &chooseFolderInDialog);

    // Shows the alert unless one is up already, and returns. After the user
    // chose a new folder and it was stored, calls the handler.
    void present(const QString& folder, const QString& problem, const std::function<void()>& onFolderChosen);

    static std::optional<QString> chooseFolderInDialog(const QString& startFolder);

private:
    void answered(AlertResponse response, const QString& folder, const std::function<void()>& onFolderChosen);

    FolderChooser m_chooser;
    bool m_presenting = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    LazyInjected<AlertsPresenterService> m_alertsPresenter{QStringLiteral("alertsPresenterService")};
    LazyInjected<SettingsService> m_settings{QStringLiteral("settingsService")};
};

} // namespace orvel
