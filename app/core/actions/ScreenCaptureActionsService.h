#pragma once

#include "app/core/utilities/WeakDelegate.h"
#include "app/core/actions/ScreenCaptureAction.h"
#include "app/core/actions/ScreenCaptureActionsDelegate.h"

#include "OrvelShared/foundation/captures/ScreenCapture.h"
#include "Platform/core/Result.h"

#include <QList>
#include <QString>

#include <memory>

namespace orvel {

// Why an action on captures failed.
struct ScreenCaptureActionError {
    QString description;

    // No share link reached the clipboard.
    static ScreenCaptureActionError shareUrlCantBeObtained()
    {
        return {QStringLiteral("The URL to share can't be obtained. Please restart the app and try again")};
    }

    QString localizedDescription() const { return description; }
    bool operator==(const ScreenCaptureActionError&) const = default;
};

// Runs the capture list's actions on captures. Open, show, copy, copyLink and
// openLink are done at once, delete once the user answers the list's
// question; the others go to the delegate, held weakly, on a later turn of the
// main queue. Main thread.
class ScreenCaptureActionsService {
public:
    virtual ~ScreenCaptureActionsService() = default;

    // Fails only for copyLink and openLink, when no link reached the clipboard.
    virtual Result<void, ScreenCaptureActionError> perform(ScreenCaptureAction action,
                                                           const QList<std::shared_ptr<ScreenCapture>>& captures) = 0;

    template<class Delegate>
    void setDelegate(Delegate* delegate) { m_delegate.set(delegate); }
    ScreenCaptureActionsDelegate* delegate() const { return m_delegate.get(); }

protected:
    const WeakDelegate<ScreenCaptureActionsDelegate>& weakDelegate() const { return m_delegate; }

private:
    WeakDelegate<ScreenCaptureActionsDelegate> m_delegate;
};

} // namespace orvel
