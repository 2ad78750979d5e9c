#pragma once

#include "app/library/ScreenCaptureStoreService.h"
#include "app/onboarding/DevicePermissionService.h"

#include "OrvelShared/foundation/account/UserAccountStoreService.h"
#include "Platform/container/ServiceContainer.h"
#include "Platform/reactive/Subject.h"

#include <QObject>

namespace orvel {

enum class TutorialStateChange { started, finished };

// Whether the capture list shows the first-capture tutorial in place of an
// empty list. Until the tutorial itself lands, its views only invite the
// first capture and its state never changes. Main thread.
class TutorialManager : public QObject {
    Q_OBJECT

public:
    // The library is empty and the account has not finished the tutorial.
    bool isTutorialPending() const;
    // The tutorial is pending and the camera may be used.
    bool showsActivateTutorial() const;
    bool isLibraryEmpty() const;

    const PassthroughSubject<TutorialStateChange>& tutorialStateChange() const { return m_tutorialStateChange; }

private:
    LazyInjected<ScreenCaptureStoreService> m_store{QStringLiteral("screenCaptureStoreService")};
    LazyInjected<UserAccountStoreService> m_userAccountStore{QStringLiteral("userAccountStoreService")};
    LazyInjected<DevicePermissionService> m_devicePermission{QStringLiteral("devicePermissionService")};
    PassthroughSubject<TutorialStateChange> m_tutorialStateChange;
};

} // namespace orvel
