#pragma once

#include "app/core/AppScreenCaptureHelperService.h"
#include "app/menubar/ActionMenu.h"
#include "app/core/actions/ScreenCaptureAction.h"

#include "OrvelShared/cloud/ShareState.h"
#include "Platform/container/ServiceContainer.h"

#include <QList>

#include <memory>

namespace orvel {

// Chooses the actions a capture, or a selection of captures, offers, by the
// kind of each capture, its upload state and whether someone is signed in,
// and builds the menu that shows them.
class ActionsMenuCreator {
public:
    struct CaptureAndState {
        std::shared_ptr<ScreenCapture> screenCapture;
        ShareState state = ShareState::unknown;
    };

    // The actions of the captures, in the order the menu shows them.
    QList<ScreenCaptureAction> actions(const QList<CaptureAndState>& captures, bool isSignedIn,
                                       bool isSelectionMenu) const;

    // A new menu of those actions acting on the captures, reporting to the
    // delegate; without captures an empty menu without delegate.
    template<class Delegate>
    std::shared_ptr<ActionMenu> menu(const QList<CaptureAndState>& captures, bool isSignedIn, bool isSelectionMenu,
                                     Delegate* delegate) const
    {
        auto menu = std::make_shared<ActionMenu>();
        if (captures.isEmpty())
            return menu;
        fill(*menu, captures, isSignedIn, isSelectionMenu);
        menu->setMenuDelegate(delegate);
        return menu;
    }

private:
    QList<ScreenCaptureAction> singleCaptureActions(const CaptureAndState& capture, bool isSignedIn,
                                                    bool isSelectionMenu) const;
    static QList<ScreenCaptureAction> severalCapturesActions(const QList<CaptureAndState>& captures,
                                                             bool isSignedIn);
    void fill(ActionMenu& menu, const QList<CaptureAndState>& captures, bool isSignedIn, bool isSelectionMenu) const;

    LazyInjected<AppScreenCaptureHelperService> m_screenCaptureHelperService{
        QStringLiteral("screenCaptureHelperService")};
};

} // namespace orvel
