#pragma once

#include "app/onboarding/PermissionsViewController.h"

#include <QWidget>

namespace orvel {

// The permissions window: as wide as its list and as high as its rows. The
// caller shows it; it is deleted when closed.
class PermissionsWindowController final : public QWidget {
    Q_OBJECT

public:
    explicit PermissionsWindowController(PermissionsViewController* contentViewController);

    PermissionsViewController* contentViewController() const { return m_contentViewController; }

private:
    PermissionsViewController* m_contentViewController;
};

// Builds the permissions window over a fresh reading of the permissions.
class PermissionsSceneAssembler {
public:
    // The window is not shown yet.
    static PermissionsWindowController* assemble();
};

} // namespace orvel
