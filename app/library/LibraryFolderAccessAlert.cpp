#include "app/library/LibraryFolderAccessAlert.h"

#include "OrvelShared/foundation/strings/Strings.h"

#include "Platform/dispatch/MainQueue.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace orvel {

LibraryFolderAccessAlert::LibraryFolderAccessAlert(FolderChooser chooser) : m_chooser(std::move(chooser)) {}

void LibraryFolderAccessAlert::present(const QString& folder, const QString& problem,
                                       const std::function<void()>& onFolderChosen)
{
    assertMainThread("LibraryFolderAccessAlert::present");
    if (m_presenting)
        return;
    m_presenting = true;
    m_alertsPresenter->showAlert(
        Strings::text(QStringLiteral("library_folder_access_title")),
        Strings::text(QStringLiteral("library_folder_access_message")).arg(QDir::toNativeSeparators(folder), problem),
        Strings::text(QStringLiteral("library_folder_choose_button")),
        Strings::text(QStringLiteral("library_folder_cancel_button")),
        [this, alive = std::weak_ptr<bool>(m_alive), folder, onFolderChosen](AlertResponse response) {
            if (alive.lock())
                answered(response, folder, onFolderChosen);
        });
}

void LibraryFolderAccessAlert::answered(AlertResponse response, const QString& folder,
                                        const std::function<void()>& onFolderChosen)
{
    std::optional<QString> chosen;
    if (response == AlertResponse::firstButton)
        chosen = m_chooser(QFileInfo(folder).absolutePath());
    m_presenting = false;
    if (!chosen || chosen->isEmpty())
        return;
    m_settings->orvelUserFilesDirectory().set(*chosen);
    onFolderChosen();
}

std::optional<QString> LibraryFolderAccessAlert::chooseFolderInDialog(const QString& startFolder)
{
    const QString folder = QFileDialog::getExistingDirectory(
        nullptr, Strings::text(QStringLiteral("library_folder_chooser_title")), startFolder);
    if (folder.isEmpty())
        return std::nullopt;
    return folder;
}

} // namespace orvel
