#pragma once

#include "app/core/settings/InputSettingsService.h"
#include "app/core/system/AlertsPresenterService.h"
#include "app/editor/ImageEditorService.h"
#include "app/gif/GIFConverterFlowService.h"
#include "app/gif/VideoEditorResultHandler.h"
#include "app/gif/VideoEditorWindowController.h"
#include "app/menubar/MainSettingsMenuManager.h"

#include "Platform/container/ServiceContainer.h"
#include "Platform/reactive/Subject.h"

#include <QObject>
#include <QPointer>
#include <QUrl>

#include <functional>

class QScreen;
class QWidget;

namespace orvel {

// The menu-bar window's way out: it asks before deleting captures, pops up
// the gear menu, shows errors, and opens the image editor, the video editor
// and the GIF conversion settings for a capture. It says whether one of its
// questions is on screen, so that the popover stays open under it. Main thread.
class MenuBarViewRouter : public QObject {
    Q_OBJECT

public:
    MenuBarViewRouter();
    ~MenuBarViewRouter() override;

    // Asks whether to delete that many captures, as a sheet of the window
    // (a free-standing question without one). The completion gets true when
    // the user confirms; it is not called once the router is gone.
    void showDeleteConfirmation(int count, QWidget* window, bool moveToTrash, std::function<void(bool)> completion);
    // Pops the gear menu up under the view; without a view, says that it can't.
    void showMainSettingsMenu(QWidget* from);
    void showError(const ErrorValue& error);
    void openImageEditor(const QUrl& url, QScreen* screen);
    // One video editor at a time: opening another closes the first.
    void openVideoEditor(const QUrl& url);
    // A new "Convert to GIF" window with the stored frame rate and downscale.
    void openGIFConversion(const QUrl& url);

    // True while the delete question is on screen.
    const CurrentValueSubject<bool>& modalWindowPresented() const { return m_modalWindowPresented; }
    MainSettingsMenuManager& mainSettingsManager() { return m_mainSettingsManager; }
    VideoEditorWindowController* videoEditorWindowController() const { return m_videoEditorWindowController; }

private:
    Injected<AlertsPresenterService> m_alertsPresenterService{QStringLiteral("alertsPresenterService")};
    Injected<InputSettingsService> m_inputSettingsService{QStringLiteral("inputSettingsService")};
    Injected<ImageEditorService> m_imageEditorService{QStringLiteral("imageEditorService")};
    Injected<GIFConverterFlowService> m_gifConverterFlowService{QStringLiteral("gifConverterFlowService")};
    VideoEditorResultHandler m_videoEditorResultHandler;
    MainSettingsMenuManager m_mainSettingsManager;
    QPointer<VideoEditorWindowController> m_videoEditorWindowController;
    CurrentValueSubject<bool> m_modalWindowPresented{false};
};

} // namespace orvel
