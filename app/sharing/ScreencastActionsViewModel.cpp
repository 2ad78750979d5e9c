/*
 * Turns the stored after-recording choices into checkbox rows and stores each click. A click is
 * written to the manager first, then its exclusive partner is cleared there; the rows on screen
 * are refreshed from the manager's change reports, not by the click handler itself.
 */
#include "app/sharing/ScreencastActionsViewModel.h"

#include "Platform/dispatch/MainQueue.h"

namespace orvel {

namespace {

// The choice that checking the action clears.
std::optional<ScreencastAction> exclusivePartner(ScreencastAction action)
{
    // Each pair is listed in both directions, so checking either side finds the other.
    switch (action) {
    case ScreencastAction::copyVideoToClipboard:
        return ScreencastAction::copyCloudLinkToClipboard;
    case ScreencastAction::copyCloudLinkToClipboard:
        return ScreencastAction::copyVideoToClipboard;
    case ScreencastAction::openOrvelEditor:
        return ScreencastAction::openExternalEditor;
    case ScreencastAction::openExternalEditor:
        return ScreencastAction::openOrvelEditor;
    case ScreencastAction::uploadToCloud:
        return std::nullopt;
    }
    Q_UNREACHABLE();
    return std::nullopt;
}

} // namespace

ScreencastActionsViewModel::ScreencastActionsViewModel(std::unique_ptr<ScreencastActionsManager> manager)
    : m_manager(std::move(manager))
{
}

void ScreencastActionsViewModel::prepareItems()
{
    assertMainThread("ScreencastActionsViewModel::prepareItems");
    // Read once, as the rows are built: signing in or out later neither adds nor removes cloud
    // rows here.
    const bool signedIn = m_userAccountStoreService->isLoggedIn();
    QList<SingleCheckboxViewModel> rows;
    for (ScreencastAction action : allScreencastActions) {
        const bool needsCloud =
            action == ScreencastAction::uploadToCloud || action == ScreencastAction::copyCloudLinkToClipboard;
        if (signedIn || !needsCloud)
            rows.append(row(action, *m_manager));
    }
    if (ScreencastActionsView* view = m_view.get())
        view->setItems(rows);
    // Set after the rows are handed over, so a reported change finds its row in place.
    m_manager->setDelegate(this);
}

void ScreencastActionsViewModel::screencastActionsManagerDidChange(ScreencastActionsManager& manager,
                                                                   ScreencastAction action)
{
    if (ScreencastActionsView* view = m_view.get())
        view->updateItems({row(action, manager)}, true);
}

void ScreencastActionsViewModel::checkboxValueChanged(const QString& id, bool isOn)
{
    assertMainThread("ScreencastActionsViewModel::checkboxValueChanged");
    // The id is the raw value that row() gave the checkbox; one that matches no action is ignored.
    const std::optional<ScreencastAction> action = fromRawValue<ScreencastAction>(id);
    if (!action)
        return;
    m_manager->setAction(*action, isOn);
    checkboxChanged(*action, isOn);
}

void ScreencastActionsViewModel::checkboxChanged(ScreencastAction action, bool isOn)
{
    // Unchecking leaves the partner alone, so both of a pair may be off.
    if (!isOn)
        return;
    // Written straight to the manager, so clearing the partner does not run this rule again. It is
    // cleared even without a row: signed out, checking copyVideoToClipboard still clears
    // copyCloudLinkToClipboard.
    if (const std::optional<ScreencastAction> partner = exclusivePartner(action))
        m_manager->setAction(*partner, false);
}

SingleCheckboxViewModel ScreencastActionsViewModel::row(ScreencastAction action, const ScreencastActionsManager& manager)
{
    return {rawValue(action), title(action), manager.isActionEnabled(action)};
}

} // namespace orvel
