/*
 * Declares the general tab, whose controls are created in setupLayout(), filled in
 * updateControls() and then served by private handlers, one for each button and checkbox. The
 * settings and the folder are reached through services injected by key. The control pointers are
 * null until load() has run, so the getters are of use only after it. Of the two windows the tab
 * can open, it deletes the acknowledgements itself and leaves the permissions to themselves.
 */
#pragma once

#include "app/core/settings/SettingsService.h"
#include "app/core/system/AppVersionHelper.h"
#include "app/core/system/AutoLoginService.h"
#include "app/core/system/TooltipsDelayService.h"
#include "app/library/ScreenCaptureStoreService.h"
#include "app/onboarding/PermissionsSceneAssembler.h"
#include "app/settings/AcknowledgmentsWindowController.h"
#include "app/settings/HeadElidedLabel.h"
#include "app/settings/SettingsChildViewController.h"

#include "OrvelShared/foundation/files/DirectoriesService.h"
#include "Platform/container/ServiceContainer.h"

#include <QPointer>

namespace orvel {

// The application-wide preferences: the library folder, what capturing hides,
// the popover's animation, starting at login and experimental features; with
// the product's page, the acknowledgements and the version.
class SettingsGeneralViewController final : public SettingsChildViewController {
    Q_OBJECT

public:
    // The path is only kept here; it is handed on when an acknowledgements window is made. A
    // caller can pass another path in place of the installed one.
    explicit SettingsGeneralViewController(QString licensesPath = AcknowledgmentsWindowController::installedLicensesPath(),
                                           QWidget* parent = nullptr);
    // Closes the acknowledgements: they belong to the tab.
    ~SettingsGeneralViewController() override;

    // The getters lend out controls that belong to the form: callers must not delete them.
    HeadElidedLabel* itemsDirectoryLabelValue() const { return m_itemsDirectoryLabelValue; }
    QPushButton* itemsDirectoryBrowseButton() const { return m_itemsDirectoryBrowseButton; }
    QPushButton* itemsDirectoryResetButton() const { return m_itemsDirectoryResetButton; }
    QCheckBox* hideDesktopIconsCheckbox() const { return m_hideDesktopIconsCheckbox; }
    QCheckBox* disableTooltipsCheckbox() const { return m_disableTooltipsCheckbox; }
    QCheckBox* animateMenuBarCheckbox() const { return m_animateMenuBarCheckbox; }
    QCheckBox* launchAtStartupCheckbox() const { return m_launchAtStartupCheckbox; }
    QCheckBox* experimentalFeaturesCheckbox() const { return m_experimentalFeaturesCheckbox; }
    QPushButton* permissionsButton() const { return m_permissionsButton; }
    QPushButton* learnAboutOrvelButton() const { return m_learnAboutOrvelButton; }
    QPushButton* acknowledgmentsButton() const { return m_acknowledgmentsButton; }
    QLabel* orvelVersionLabel() const { return m_orvelVersionLabel; }
    // The open acknowledgements window, if any.
    AcknowledgmentsWindowController* acknowledgmentsWindowController() const { return m_acknowledgmentsWindowController; }
    // The open permissions window, if any.
    PermissionsWindowController* permissionsWindowController() const { return m_permissionsWindowController; }

protected:
    // load() reaches these two as virtual functions. A call from the base's constructor would run
    // the base's empty versions, which is why loading is a separate step after construction.
    void setupLayout() override;
    void updateControls() override;

private:
    // The handlers take no arguments, as makeButton() and makeCheckbox() require; those for
    // checkboxes read the new state from the control itself.
    void browseDirectoryPressed();
    void resetDirectoryPressed();
    void hideDesktopIconsCheckboxPressed();
    void disableTooltipsCheckboxPressed();
    void animateMenuBarAppearancePressed();
    void launchAtStartupCheckboxPressed();
    void experimentalFeaturesCheckboxPressed();
    void learnAboutOrvelPressed();
    void acknowledgementsPressed();
    void permissionsPressed();

    // Stores the folder (none: the default one) and reloads the library from
    // it, unless it is the folder stored already.
    void applyCapturesFolder(const std::optional<QString>& folder);
    // Needs the path's label, so it can run only once setupLayout() has created it.
    void refreshFolderLabel();

    // Each string is the key the service is looked up by and has to match its registration in the
    // container.
    Injected<SettingsService> m_settings{QStringLiteral("settingsService")};
    Injected<AutoLoginService> m_autoLogin{QStringLiteral("autoLoginService")};
    Injected<DirectoriesService> m_directoriesService{QStringLiteral("directoriesService")};
    Injected<ScreenCaptureStoreService> m_screenCaptureStore{QStringLiteral("screenCaptureStoreService")};
    // Used when people allow tooltips again, to put the system's delay back at once.
    Injected<TooltipsDelayService> m_tooltipsDelayService{QStringLiteral("tooltipsDelayService")};

    const AppVersionHelper m_appVersionHelper{};
    const QString m_licensesPath;
    QLabel* m_itemsDirectoryLabel = nullptr;
    HeadElidedLabel* m_itemsDirectoryLabelValue = nullptr;
    QPushButton* m_itemsDirectoryBrowseButton = nullptr;
    QPushButton* m_itemsDirectoryResetButton = nullptr;
    QCheckBox* m_hideDesktopIconsCheckbox = nullptr;
    QCheckBox* m_disableTooltipsCheckbox = nullptr;
    QCheckBox* m_animateMenuBarCheckbox = nullptr;
    // Shows the auto-login state rather than a value of the settings service, and flips back when
    // a change fails.
    QCheckBox* m_launchAtStartupCheckbox = nullptr;
    QCheckBox* m_experimentalFeaturesCheckbox = nullptr;
    QPushButton* m_permissionsButton = nullptr;
    QPushButton* m_learnAboutOrvelButton = nullptr;
    QPushButton* m_acknowledgmentsButton = nullptr;
    QLabel* m_orvelVersionLabel = nullptr;
    // Null before the first opening and again after a close, since the window deletes itself; the
    // handler tests it to choose between reusing and creating.
    QPointer<AcknowledgmentsWindowController> m_acknowledgmentsWindowController;
    // Outlives the tab: the permissions are no part of it.
    QPointer<PermissionsWindowController> m_permissionsWindowController;
};

} // namespace orvel
