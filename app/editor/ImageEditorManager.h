#pragma once

#include "app/editor/ImageEditorDPI.h"
#include "app/editor/ImageEditorService.h"
#include "app/editor/bar/ImageEditorBarWindowManager.h"
#include "app/editor/model/ImageEditorViewModelDelegate.h"
#include "app/editor/output/ImageEditorOutputHandler.h"
#include "app/editor/view/ImageEditorViewControllerDelegate.h"

#include "Platform/container/ServiceContainer.h"

#include <QObject>

#include <memory>
#include <vector>

namespace orvel {

class AlertsPresenterService;
class AppScreenCaptureHelperService;
class ImageEditorWindowController;
class InputSettingsService;
class LogService;
class TempFilesService;
struct ImageEditorOutputResult;

// The image editor service. It builds an editor window for each image it is
// asked to open and owns it until the editor ends with a result, whose output
// it hands to the output handler. It follows the editors' windows: the active
// one shows its controls and has the bar above it, the others neither. A
// cropped or resized image opens in a new editor centred on the one it came
// from, which stays open. Main thread.
class ImageEditorManager final : public QObject,
                                 public ImageEditorService,
                                 public ImageEditorViewControllerDelegate,
                                 public ImageEditorViewModelDelegate {
    Q_OBJECT

public:
    ImageEditorManager();
    ~ImageEditorManager() override;

    // ImageEditorService
    using ImageEditorService::openEditor;
    void openEditor(const QUrl& imageURL, const std::optional<QRect>& windowFrame, QScreen* screen,
                    ImageEditorMode mode, const ImageEditorOptions& options) override;
    void openImageEditor(const QImage& image, const std::optional<QRect>& windowFrame, QScreen* screen,
                         ImageEditorMode mode, const ImageEditorOptions& options) override;
    void resignEditorWindows() override;
    bool enableBecomeKeyEvents() const override { return m_enableBecomeKeyEvents; }
    void setEnableBecomeKeyEvents(bool enabled) override { m_enableBecomeKeyEvents = enabled; }

    // The open editors, in the order they were opened.
    std::vector<ImageEditorWindowController*> windowControllers() const;

    // ImageEditorViewControllerDelegate
    void setEditorWindowsLevel(ImageEditorWindowLevel level) override;

    // ImageEditorViewModelDelegate
    void imageEditorDidCropImage(const QImage& image, QWidget* window, const QRect& rect) override;
    void imageEditorDidResizeImage(const QImage& image, QWidget* window, const QSize& size) override;

protected:
    // The editor windows' activation and size changes.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void open(const ImageEditorInputImageSource& source, const std::optional<QRect>& windowFrame, QScreen* screen,
              ImageEditorMode mode, const ImageEditorOptions& options);
    // A new editor of the image, centred on the editor window it came from.
    void openFrom(QWidget* editorWindow, const QImage& image, const QSize& size, ImageEditorMode mode);
    void wire(ImageEditorWindowController& controller, const ImageEditorInputImageSource& source);
    void editorDidFinish(ImageEditorWindowController* controller, const ImageEditorOutputResult& result,
                         const ImageEditorInputImageSource& source);

    void windowDidBecomeKey(ImageEditorWindowController& controller);
    void windowDidResignKey(ImageEditorWindowController& controller);
    void windowDidResize(ImageEditorWindowController& controller);
    // The editor's controls and annotation mode go, and its bar.
    void resign(ImageEditorWindowController& controller);
    // Whether the editor's activation changes are held back; says so in the log.
    bool keyEventsDisabled(const ImageEditorWindowController& controller, const QString& attempt) const;

    // The open editor of the window, if any.
    ImageEditorWindowController* controller(const QObject* window) const;

    LazyInjected<LogService> m_logService{QStringLiteral("logService")};
    LazyInjected<InputSettingsService> m_inputSettings{QStringLiteral("inputSettingsService")};
    LazyInjected<AppScreenCaptureHelperService> m_screenCaptureHelper{QStringLiteral("screenCaptureHelperService")};
    LazyInjected<AlertsPresenterService> m_alertsPresenter{QStringLiteral("alertsPresenterService")};
    LazyInjected<TempFilesService> m_temporaryFiles{QStringLiteral("tempFilesService")};

    const std::shared_ptr<const ImageEditorScreenDPIHelper> m_screenDPIHelper;
    ImageEditorBarWindowManager m_barWindowManager;
    ImageEditorOutputHandler m_outputHandler;
    std::vector<std::unique_ptr<ImageEditorWindowController>> m_windowControllers;
    bool m_enableBecomeKeyEvents = true;
};

} // namespace orvel
