#pragma once

#include "app/controls/SingleCheckboxView.h"
#include "app/core/utilities/WeakDelegate.h"
#include "app/sharing/ScreencastActionsManager.h"

#include "OrvelShared/foundation/account/UserAccountStoreService.h"
#include "Platform/container/ServiceContainer.h"

#include <QList>
#include <QObject>

#include <memory>

namespace orvel {

// What the after-recording window shows. Main thread.
class ScreencastActionsView {
public:
    virtual ~ScreencastActionsView() = default;

    virtual void setItems(const QList<SingleCheckboxViewModel>& items) = 0;
    // Updates the rows shown with these ids; ids not shown are skipped.
    virtual void updateItems(const QList<SingleCheckboxViewModel>& items, bool onlyState) = 0;
};

// The after-recording choices as checkbox rows: every change is stored at
// once, and checking one of an exclusive pair (copy the movie or its link,
// the own editor or the default player) clears the other. Without a signed-in
// user the cloud choices are not offered. Main thread.
class ScreencastActionsViewModel : public QObject,
                                   public ScreencastActionsManagerDelegate,
                                   public SingleCheckboxViewDelegate {
    Q_OBJECT

public:
    explicit ScreencastActionsViewModel(std::unique_ptr<ScreencastActionsManager> manager);

    template<class View>
    void setView(View* view) { m_view.set(view); }

    // Builds the rows once, from the stored choices.
    void prepareItems();

    void screencastActionsManagerDidChange(ScreencastActionsManager& manager, ScreencastAction action) override;
    void checkboxValueChanged(const QString& id, bool isOn) override;

private:
    void checkboxChanged(ScreencastAction action, bool isOn);
    static SingleCheckboxViewModel row(ScreencastAction action, const ScreencastActionsManager& manager);

    WeakDelegate<ScreencastActionsView> m_view;
    std::unique_ptr<ScreencastActionsManager> m_manager;
    Injected<UserAccountStoreService> m_userAccountStoreService{QStringLiteral("userAccountStoreService")};
};

} // namespace orvel
