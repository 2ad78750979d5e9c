/*
 * Builds and runs the tab of application-wide preferences. The base's load() leads first to
 * setupLayout(), which creates the controls and stacks their rows, and then to updateControls(),
 * which fills them and needs them to exist. From then on a click goes to a handler that acts
 * through an injected service. The library folder takes a longer path: both its buttons end in
 * applyCapturesFolder(), which stores the folder, tells the capture store and refreshes the path
 * shown. The two extra windows are held by guarded pointers, so a closed one is made anew on the
 * next press.
 */
#include "app/settings/SettingsGeneralViewController.h"

#include "app/core/AppConstants.h"
#include "app/core/system/AutoLogin.h"
#include "OrvelShared/foundation/strings/Strings.h"

#include "Platform/defaults/UserDefaults.h"
#include "Platform/dispatch/MainQueue.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QMessageBox>

namespace orvel {

SettingsGeneralViewController::SettingsGeneralViewController(QString licensesPath, QWidget* parent)
    : SettingsChildViewController(parent), m_licensesPath(std::move(licensesPath))
{
}

SettingsGeneralViewController::~SettingsGeneralViewController()
{
    // The window is created without a parent, so Qt's object tree would not delete it along with
    // the tab. If it was closed earlier, the guarded pointer is null and the delete does nothing.
    delete m_acknowledgmentsWindowController;
}

// The form grows downwards, so the order of the pin(), addRow() and addSeparator() calls is the
// order on screen. Values follow in updateControls(), except the folder's path, which is filled in
// here.
void SettingsGeneralViewController::setupLayout()
{
    m_itemsDirectoryLabel = makeLabel(formTitle("general_settings_orvel_directory"));
    m_itemsDirectoryLabelValue = new HeadElidedLabel;
    m_itemsDirectoryBrowseButton =
        makeButton(localised("general_settings_browse"), &SettingsGeneralViewController::browseDirectoryPressed);
    m_itemsDirectoryResetButton =
        makeButton(localised("general_settings_reset_directory"), &SettingsGeneralViewController::resetDirectoryPressed);

    // The folder's path takes the room between its title and the browse
    // button and gives way first, so the button never moves.
    auto* folderRow = new QHBoxLayout;
    folderRow->setSpacing(10);
    folderRow->addWidget(m_itemsDirectoryLabel);
    folderRow->addWidget(m_itemsDirectoryLabelValue, 1);
    folderRow->addWidget(m_itemsDirectoryBrowseButton);
    // The row brings its own side margins, 16 leading and 20 trailing, and is therefore pinned
    // with an inset of 0; an inset would add to them.
    folderRow->setContentsMargins(defaultLeadingOffset, 0, 20, 0);
    pin(folderRow, defaultTopOffset, 0);
    auto* resetRow = new QHBoxLayout;
    // The stretch comes first and takes the spare width, which pushes the button to the trailing
    // edge, in line with the end of the browse button above.
    resetRow->addStretch();
    resetRow->addWidget(m_itemsDirectoryResetButton);
    resetRow->setContentsMargins(0, 0, 20, 0);
    pin(resetRow, defaultBottomOffset, 0);
    // Needs the value label created above. updateControls() leaves the path alone, so without this
    // call it would stay blank until the folder is changed.
    refreshFolderLabel();

    m_hideDesktopIconsCheckbox = makeCheckbox(&SettingsGeneralViewController::hideDesktopIconsCheckboxPressed);
    m_disableTooltipsCheckbox = makeCheckbox(&SettingsGeneralViewController::disableTooltipsCheckboxPressed);
    m_animateMenuBarCheckbox = makeCheckbox(&SettingsGeneralViewController::animateMenuBarAppearancePressed);
    m_launchAtStartupCheckbox = makeCheckbox(&SettingsGeneralViewController::launchAtStartupCheckboxPressed);
    m_experimentalFeaturesCheckbox = makeCheckbox(&SettingsGeneralViewController::experimentalFeaturesCheckboxPressed);
    addRow(makeLabel(formTitle("general_settings_hide_desktop_icons")), m_hideDesktopIconsCheckbox);
    addRow(makeLabel(formTitle("general_settings_disable_tooltips")), m_disableTooltipsCheckbox);
    addRow(makeLabel(formTitle("general_settings_animate_menu_bar")), m_animateMenuBarCheckbox);
    addRow(makeLabel(formTitle("general_settings_launch_at_startup")), m_launchAtStartupCheckbox);
    addRow(makeLabel(formTitle("general_settings_experimental")), m_experimentalFeaturesCheckbox);

    m_permissionsButton =
        makeButton(localised("general_settings_orvel_permissions"), &SettingsGeneralViewController::permissionsPressed);
    auto* permissionsRow = new QHBoxLayout;
    permissionsRow->addWidget(m_permissionsButton);
    permissionsRow->addStretch();
    permissionsRow->setContentsMargins(defaultLeadingOffset, 0, 0, 0);
    pin(permissionsRow, 12, 0);

    addSeparator(defaultBottomOffset, 20);

    m_learnAboutOrvelButton =
        makeButton(localised("general_settings_learn_about_Orvel"), &SettingsGeneralViewController::learnAboutOrvelPressed);
    m_acknowledgmentsButton =
        makeButton(localised("general_settings_acknowledgments"), &SettingsGeneralViewController::acknowledgementsPressed);
    // Holds just the title for now; updateControls() replaces the text with the title and the
    // version.
    m_orvelVersionLabel = makeLabel(formTitle("general_settings_orvel_version"));
    // The acknowledgements sit midway between the product's page and the
    // version.
    auto* aboutRow = new QHBoxLayout;
    aboutRow->addWidget(m_learnAboutOrvelButton);
    aboutRow->addStretch();
    aboutRow->addWidget(m_acknowledgmentsButton);
    aboutRow->addStretch();
    aboutRow->addWidget(m_orvelVersionLabel);
    aboutRow->setContentsMargins(defaultLeadingOffset, 0, 20, 0);
    pin(aboutRow, defaultBottomOffset, 0);
}

void SettingsGeneralViewController::updateControls()
{
    // The checkboxes are wired to clicked, which setChecked() does not emit, so filling them here
    // does not write the settings back.
    m_hideDesktopIconsCheckbox->setChecked(m_settings->hideCursorButtonsBeforeCapture().get());
    m_disableTooltipsCheckbox->setChecked(m_settings->disableTooltipsBeforeCapture().get());
    m_animateMenuBarCheckbox->setChecked(m_settings->animateMenuBarAppearance().get());
    m_experimentalFeaturesCheckbox->setChecked(m_settings->experimentalFeatures().get());
    // This state comes from the user defaults under the auto-login key, not from the settings
    // service. A key without a value counts as off.
    m_launchAtStartupCheckbox->setChecked(
        UserDefaults::standard().value<bool>(QString::fromLatin1(AutoLogin::autoLoginKey)).value_or(false));
    // setText() replaces the whole text, so the title has to be built again: version 1.2 gives the
    // title followed by ": 1.2".
    m_orvelVersionLabel->setText(Strings::text(QStringLiteral("general_settings_orvel_version")) + QStringLiteral(": ")
                                 + m_appVersionHelper.version());
}

void SettingsGeneralViewController::browseDirectoryPressed()
{
    // The panel does not block: open() returns at once and the choice arrives later through
    // fileSelected, so the panel must live on the heap and delete itself on closing. Cancelling
    // emits no fileSelected, and the stored folder stays.
    auto* panel = new QFileDialog(this);
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setWindowTitle(localised("general_settings_directory_panel_dialog_message"));
    panel->setFileMode(QFileDialog::Directory);
    panel->setOption(QFileDialog::ShowDirsOnly);
    // If the current folder cannot be determined, the panel opens at Qt's own starting place.
    if (const DirectoriesService::FolderResult current = m_directoriesService->orvelUserFilesDirectory())
        panel->setDirectoryUrl(current.value());
    connect(panel, &QFileDialog::fileSelected, this, [this](const QString& folder) { applyCapturesFolder(folder); });
    panel->open();
}

void SettingsGeneralViewController::resetDirectoryPressed()
{
    // Takes the same path as a chosen folder. When no folder is stored, a reset finds two empty
    // optionals equal and changes nothing.
    applyCapturesFolder(std::nullopt);
}

void SettingsGeneralViewController::applyCapturesFolder(const std::optional<QString>& folder)
{
    // Without this return, choosing the current folder again would reload the library for nothing.
    if (m_settings->orvelUserFilesDirectory().get() == folder)
        return;
    // The setting is written before the store is told and the label refreshed, so that neither
    // works from the old folder.
    m_settings->orvelUserFilesDirectory().set(folder);
    m_screenCaptureStore->libraryFolderDidChange();
    refreshFolderLabel();
}

// Asks the directories service rather than the setting, because the setting may be empty while a
// default folder is in use. A failed lookup clears the label instead of leaving an outdated path.
void SettingsGeneralViewController::refreshFolderLabel()
{
    const DirectoriesService::FolderResult folder = m_directoriesService->orvelUserFilesDirectory();
    m_itemsDirectoryLabelValue->setFullText(folder ? folder.value().toLocalFile() : QString());
}

void SettingsGeneralViewController::hideDesktopIconsCheckboxPressed()
{
    m_settings->hideCursorButtonsBeforeCapture().set(m_hideDesktopIconsCheckbox->isChecked());
}

void SettingsGeneralViewController::disableTooltipsCheckboxPressed()
{
    // Stored first, because the test below reads the setting back and not the checkbox.
    m_settings->disableTooltipsBeforeCapture().set(m_disableTooltipsCheckbox->isChecked());
    // Switching it on changes nothing now: the long delay is set only while
    // a capture runs.
    if (!m_settings->disableTooltipsBeforeCapture().get())
        MainQueue::runOnMain([tooltips = m_tooltipsDelayService.get()] { tooltips->restoreSystemDelay(); });
}

void SettingsGeneralViewController::animateMenuBarAppearancePressed()
{
    m_settings->animateMenuBarAppearance().set(m_animateMenuBarCheckbox->isChecked());
}

// The box has already flipped when the click arrives, so isChecked() is the state asked for. If
// ticking it fails, the second line unticks it again; setChecked() emits no clicked, so this
// handler does not run a second time.
void SettingsGeneralViewController::launchAtStartupCheckboxPressed()
{
    // The service logs a failure; the checkbox then shows what took effect.
    if (!m_autoLogin->setEnabled(m_launchAtStartupCheckbox->isChecked()))
        m_launchAtStartupCheckbox->setChecked(!m_launchAtStartupCheckbox->isChecked());
}

void SettingsGeneralViewController::experimentalFeaturesCheckboxPressed()
{
    m_settings->experimentalFeatures().set(m_experimentalFeaturesCheckbox->isChecked());
    // Gives, for a box just ticked, "Please restart the app to enable experimental features".
    const QString change = m_settings->experimentalFeatures().get() ? QStringLiteral("enable") : QStringLiteral("disable");
    auto* alert = new QMessageBox(QMessageBox::NoIcon, QString(),
                                  QStringLiteral("Please restart the app to %1 experimental features").arg(change),
                                  QMessageBox::NoButton, this);
    alert->setObjectName(QStringLiteral("experimentalFeaturesAlert"));
    alert->addButton(QStringLiteral("Got it"), QMessageBox::AcceptRole);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    // The message does not block, and the setting is stored by now: however it is closed, the
    // choice stands.
    alert->open();
}

void SettingsGeneralViewController::learnAboutOrvelPressed()
{
    const QUrl page = AppConstants::productPageURL();
    if (page.isValid())
        QDesktopServices::openUrl(page);
}

void SettingsGeneralViewController::acknowledgementsPressed()
{
    // A window that is still open is reused and presented again, so repeated presses do not pile
    // up copies.
    if (!m_acknowledgmentsWindowController) {
        m_acknowledgmentsWindowController = new AcknowledgmentsWindowController(m_licensesPath);
        m_acknowledgmentsWindowController->setAttribute(Qt::WA_DeleteOnClose);
    }
    presentCentred(m_acknowledgmentsWindowController);
}

void SettingsGeneralViewController::permissionsPressed()
{
    // A closed window deletes itself, so every opening after it reads the
    // permissions anew.
    if (!m_permissionsWindowController)
        m_permissionsWindowController = PermissionsSceneAssembler::assemble();
    presentCentred(m_permissionsWindowController);
}

} // namespace orvel
