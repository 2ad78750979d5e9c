/*
 * Lets the user pick another library folder when there is a problem with the present one. Control
 * passes through callbacks: present() shows the alert, answered() opens the chooser, and
 * folderChosen() stores the choice and tells the caller. m_presenting stays set from the first
 * step to whichever step ends the exchange, so there is one at a time. The callbacks hold only a
 * weak reference to m_alive and do nothing once it has expired.
 */
#include "app/library/LibraryFolderAccessAlert.h"

#include "app/core/system/OpenAlerts.h"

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
    // A call during a running exchange is dropped together with its callback, which then isn't
    // called for the later choice.
    if (m_presenting)
        return;
    // Set before the alert is shown, so that an answer arriving at once can clear it for good.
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
    // Any answer but the choose button ends the exchange. The flag must be cleared here, or later
    // calls of present() would do nothing.
    if (response != AlertResponse::firstButton) {
        m_presenting = false;
        return;
    }
    // The chooser starts in the parent folder: for "/home/me/Orvel" that is "/home/me".
    m_chooser(QFileInfo(folder).absolutePath(),
              [this, alive = std::weak_ptr<bool>(m_alive), onFolderChosen](const std::optional<QString>& chosen) {
                  if (alive.lock())
                      folderChosen(chosen, onFolderChosen);
              });
}

void LibraryFolderAccessAlert::folderChosen(const std::optional<QString>& chosen,
                                            const std::function<void()>& onFolderChosen)
{
    // Cleared before the callback runs, so that the callback may present the alert again if the
    // new folder fails too.
    m_presenting = false;
    if (!chosen || chosen->isEmpty())
        return;
    // Stored first, so that the callback already finds the new folder in the settings.
    m_settings->orvelUserFilesDirectory().set(*chosen);
    onFolderChosen();
}

void LibraryFolderAccessAlert::chooseFolderInDialog(const QString& startFolder, FolderChosen chosen)
{
    assertMainThread("LibraryFolderAccessAlert::chooseFolderInDialog");
    // The dialog has no parent window, so it doesn't depend on one being open.
    auto* chooser = new QFileDialog(nullptr, Strings::text(QStringLiteral("library_folder_chooser_title")), startFolder);
    chooser->setObjectName(QStringLiteral("libraryFolderChooser"));
    chooser->setFileMode(QFileDialog::Directory);
    chooser->setOption(QFileDialog::ShowDirsOnly);
    // Like an alert, the chooser holds no other window while it waits: the
    // tray, the hot keys and a capture scene keep working.
    OpenAlerts::open(chooser, [chooser, chosen = std::move(chosen)] {
        // selectedFiles() may name a folder even after a cancel, so the dialog's result decides as
        // well. Both ways out call the handler, which folderChosen() relies on to clear
        // m_presenting.
        const QStringList folders = chooser->selectedFiles();
        if (chooser->result() != QDialog::Accepted || folders.isEmpty())
            return chosen(std::nullopt);
        chosen(folders.constFirst());
    });
}

} // namespace orvel
