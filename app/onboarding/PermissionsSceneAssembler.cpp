/*
 * Builds the permissions window around its list and view model. assemble creates the view model,
 * hands it to the content widget and wraps that in a top-level window. The window must live on the
 * heap, since closing it deletes it.
 */
#include "app/onboarding/PermissionsSceneAssembler.h"

#include "OrvelShared/foundation/strings/Strings.h"

#include <QVBoxLayout>

#include <memory>

namespace orvel {

PermissionsWindowController::PermissionsWindowController(PermissionsViewController* contentViewController)
    : m_contentViewController(contentViewController)
{
    setObjectName(QStringLiteral("permissionsWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
    setWindowTitle(Strings::text(QStringLiteral("permissions_title")));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The window follows the list: it grows when the rows arrive.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Adding the widget to the layout makes this window its parent, so the two are deleted
    // together.
    layout->addWidget(contentViewController);
}

PermissionsWindowController* PermissionsSceneAssembler::assemble()
{
    return new PermissionsWindowController(new PermissionsViewController(std::make_unique<PermissionsViewModel>()));
}

} // namespace orvel
