#pragma once

#include "app/controls/MiniaturizableWindowController.h"
#include "app/sharing/ScreencastActionsViewController.h"

#include <QWidget>

namespace orvel {

// The after-recording window: a small fixed window around its rows. The
// caller keeps and shows it; it is deleted when closed, also by Escape or Ctrl+W.
class ScreencastActionsWindowController final : public QWidget, public MiniaturizableWindowController {
    Q_OBJECT

public:
    explicit ScreencastActionsWindowController(ScreencastActionsViewController* contentViewController);

    QWidget* window() override { return this; }
    ScreencastActionsViewController* contentViewController() const { return m_contentViewController; }

private:
    ScreencastActionsViewController* m_contentViewController;
};

// Builds the after-recording window over the stored choices.
class ScreencastActionsSceneAssembler {
public:
    static ScreencastActionsWindowController* assemble();
};

} // namespace orvel
