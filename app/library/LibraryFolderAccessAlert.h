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
// the folder's permissions is left to the user. The question and the chooser
// wait for the user without holding any other window of the application.
// Main thread.
class LibraryFolderAccessAlert {
public:
    // Gets the chosen folder, or nothing when the user cancelled.
    using FolderChosen = std::function<void(const std::optional<QString>& folder)>;
    // Asks for a folder, starting at the given one, and returns; `chosen`
    // gets the answer once there is one.
    using FolderChooser = std::function<void(const QString& startFolder, FolderChosen chosen)>;

    explicit LibraryFolderAccessAlert(FolderChooser chooser = &chooseFolderInDialog);

    // Shows the alert unless one (or its chooser) is up already, and returns.
    // After the user chose a new folder and it was stored, calls the handler.
    void present(const QString& folder, const QString& problem, const std::function<void()>& onFolderChosen);

    // A folder chooser window that is modal to nothing, put aside with the
    // alerts while a capture has the screen.
    static void chooseFolderInDialog(const QString& startFolder, FolderChosen chosen);

private:
    void answered(AlertResponse response, const QString& folder, const std::function<void()>& onFolderChosen);
    void folderChosen(const std::optional<QString>& chosen, const std::function<void()>& onFolderChosen);

    FolderChooser m_chooser;
    bool m_presenting = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    LazyInjected<AlertsPresenterService> m_alertsPresenter{QStringLiteral("alertsPresenterService")};
    LazyInjected<SettingsService> m_settings{QStringLiteral("settingsService")};
};

} // namespace orvel
