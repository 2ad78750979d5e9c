/*
 * Builds the after-recording window from the inside out: manager, view model, view controller,
 * then the window around them. Setting the view model already creates the rows, so they exist
 * before the first show, when the content counts them to fix the window's height.
 */
#include "app/sharing/ScreencastActionsSceneAssembler.h"

#include "OrvelShared/foundation/strings/Strings.h"
#include "app/controls/WindowCloseKeys.h"

#include <QVBoxLayout>

namespace orvel {

namespace {

// Only the width lasts: the content replaces the height when it is first shown.
constexpr QSize windowSize(300, 200);

} // namespace

ScreencastActionsWindowController::ScreencastActionsWindowController(ScreencastActionsViewController* contentViewController)
    : m_contentViewController(contentViewController)
{
    setObjectName(QStringLiteral("screencastActionsWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
    setWindowTitle(Strings::text(QStringLiteral("screencast_actions_title")));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The layout makes the content a child of this window, so both are deleted together.
    layout->addWidget(contentViewController);
    resize(windowSize);
    WindowCloseKeys::closeOnKeys(*this);
}

ScreencastActionsWindowController* ScreencastActionsSceneAssembler::assemble()
{
    auto* viewController = new ScreencastActionsViewController;
    viewController->setViewModel(std::make_unique<ScreencastActionsViewModel>(std::make_unique<ScreencastActionsManager>()));
    return new ScreencastActionsWindowController(viewController);
}

} // namespace orvel
