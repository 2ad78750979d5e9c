/*
 * Opens the dialogs, menus and editors that the menu-bar list leads to, and passes their answers
 * back. The delete question and both capture windows answer through callbacks that may arrive
 * after the router is gone, so these hold weak pointers and check them before touching the router.
 * Two pieces of state outlast a call: the flag that a question is showing, which MenuBarViewModel
 * reads to decide whether the popover may close, and a weak pointer to the current video editor.
 */
#include "app/menubar/MenuBarViewRouter.h"

#include "OrvelShared/foundation/strings/Strings.h"
#include "app/controls/MenuUnderButton.h"
#include "app/gif/GIFConversionSettingsView.h"
#include "app/gif/GIFConversionSettingsWindow.h"
#include "app/menubar/DeleteConfirmation.h"

#include "Platform/dispatch/MainQueue.h"

#include <QMenu>

namespace orvel {

MenuBarViewRouter::MenuBarViewRouter() = default;

MenuBarViewRouter::~MenuBarViewRouter()
{
    // The pointer is null if the editor has already been destroyed. Otherwise the window stays as
    // it is and only loses its callback.
    if (m_videoEditorWindowController)
        m_videoEditorWindowController->setResultCallback({});
}

void MenuBarViewRouter::showDeleteConfirmation(int count, QWidget* window, bool moveToTrash,
                                               std::function<void(bool)> completion)
{
    assertMainThread("MenuBarViewRouter::showDeleteConfirmation");
    // Raised before the question is asked, so shouldClosePopover() in MenuBarViewModel already
    // returns false when the question appears.
    m_modalWindowPresented.send(true);
    // A sheet of the popover: window-modal, and the popover keeps running.
    // An answer that comes after the router went is dropped.
    const QPointer<MenuBarViewRouter> weakSelf(this);
    askToDelete(count, window, moveToTrash, [weakSelf, completion = std::move(completion)](bool confirmed) {
        if (!weakSelf)
            return;
        completion(confirmed);
        // Lowered after the completion for either answer, so the popover is still held open while
        // the completion runs.
        weakSelf->m_modalWindowPresented.send(false);
    });
}

void MenuBarViewRouter::showMainSettingsMenu(QWidget* from)
{
    assertMainThread("MenuBarViewRouter::showMainSettingsMenu");
    QMenu* menu = m_mainSettingsManager.makeMenu();
    if (!from) {
        delete menu;
        m_alertsPresenterService->showError(Strings::text(QStringLiteral("menubar_vc_error_cantOpenMainMenu")));
        return;
    }
    // Chosen entries run before the menu goes.
    connect(menu, &QMenu::aboutToHide, menu, &QObject::deleteLater);
    MenuUnderButton::popUp(*menu, *from);
}

void MenuBarViewRouter::showError(const ErrorValue& error)
{
    m_alertsPresenterService->showError(error.description);
}

void MenuBarViewRouter::openImageEditor(const QUrl& url, QScreen* screen)
{
    m_imageEditorService->openEditor(url, std::nullopt, screen, ImageEditorMode::editExistingImage, {});
}

void MenuBarViewRouter::openVideoEditor(const QUrl& url)
{
    assertMainThread("MenuBarViewRouter::openVideoEditor");
    if (m_videoEditorWindowController) {
        // The callback is cleared before closing, so the outgoing editor cannot hand a result to
        // the handler while its replacement is being opened.
        m_videoEditorWindowController->setResultCallback({});
        m_videoEditorWindowController->close();
    }
    const QPointer<MenuBarViewRouter> weakSelf(this);
    // Made with an empty callback because the real one needs a weak pointer to the controller,
    // which exists only after this call.
    VideoEditorWindowController* controller = VideoEditorWindowController::make(url, VideoEditorOptions{}, {});
    const QPointer<VideoEditorWindowController> weakController(controller);
    controller->setResultCallback([weakSelf, weakController](const VideoEditorResult& result) {
        if (weakSelf && weakController)
            weakSelf->m_videoEditorResultHandler.handle(result, weakController);
    });
    m_videoEditorWindowController = controller;
    controller->showWindow(MiniaturizableWindowController::WindowLevel::normal, std::nullopt);
}

void MenuBarViewRouter::openGIFConversion(const QUrl& url)
{
    assertMainThread("MenuBarViewRouter::openGIFConversion");
    // The window converts with what is chosen in it; the stored values stay.
    auto* window =
        new GIFConversionSettingsWindow(m_inputSettingsService->gifFPS(), m_inputSettingsService->gifDownscale());
    const QPointer<MenuBarViewRouter> weakSelf(this);
    const QPointer<QWidget> weakWindow(window);
    // The URL is captured by value, since the button is pressed long after this method has
    // returned.
    window->contentView()->setConvertPressedCompletion([weakSelf, weakWindow, url](int fps, int downscale) {
        if (!weakSelf)
            return;
        if (weakWindow)
            weakWindow->close();
        weakSelf->m_gifConverterFlowService->convertVideoToGIF(url, GIFConversionMode::convertExistingFileToGIF, std::nullopt,
                                                                fps, downscale);
    });
    window->showWindow(MiniaturizableWindowController::WindowLevel::normal, std::nullopt);
}

} // namespace orvel
