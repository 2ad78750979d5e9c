#pragma once

#include "app/editor/ImageEditorSharingServiceHandler.h"
#include "app/editor/crop/CropSceneDelegate.h"
#include "app/editor/crop/CropSceneImageDataSource.h"
#include "app/editor/model/ImageEditorAnalyticsSource.h"
#include "app/editor/model/ImageEditorAnalyticsManager.h"
#include "app/core/analytics/AnalyticsService.h"
#include "app/editor/model/ImageEditorCanvas.h"
#include "app/editor/resize/ResizeSceneDelegate.h"
#include "app/editor/resize/ResizeSceneImageDataSource.h"
#include "app/editor/resize/ResizeSceneSettingsParentView.h"
#include "app/editor/view/ImageEditorHotKeys.h"
#include "app/editor/view/ImageEditorMainViewDelegate.h"
#include "app/editor/view/ImageEditorViewControllerDelegate.h"

#include "app/annotationtools/AnnotationColor.h"
#include "app/annotationtools/AnnotationViewControllerDelegate.h"
#include "app/annotationtools/AnnotationsFloatingColorPickerViewDelegate.h"
#include "app/annotationtools/AnnotationsFloatingViewDelegate.h"
#include "app/annotationtools/UndoRedoWindowController.h"
#include "app/core/settings/SettingsService.h"
#include "app/core/system/AlertsPresenterService.h"
#include "app/core/utilities/OneGetValue.h"
#include "app/core/utilities/WeakDelegate.h"

#include "Annotations/canvas/AnnotationsCanvasFactory.h"
#include "Platform/container/ServiceContainer.h"
#include "Platform/reactive/Cancellable.h"

#include <QMenu>
#include <QObject>
#include <QPointer>

#include <memory>
#include <optional>
#include <vector>

class QAction;
class QMenu;
class QKeyEvent;
class QMouseEvent;

namespace orvel {

class AnnotationMenu;
class FiltersMenuManager;
class CropScene;
class ResizePanelPresentation;
class ResizeScene;
class ImageEditorMainView;
class ImageEditorScreenDPIHelper;
class ImageEditorViewModel;
class ImageEditorWindow;
class ImageEditorWindowController;

// The controller of one editor window. It keeps the tool and the colour and
// shows them in the palette, the colour picker and the annotation menu, lets
// the canvas take the mouse only while a tool is chosen, runs the editor's
// keys (ImageEditorHotKeys), moves the window by a press outside the
// canvas's work, follows the window's activation, opens the share menu, and
// is the canvas the view model renders, clears and redacts through. Main
// thread.
class ImageEditorViewController final : public QObject,
                                        public AnnotationMenuDelegate,
                                        public AnnotationsFloatingViewDelegate,
                                        public AnnotationsFloatingColorPickerViewDelegate,
                                        public UndoRedoViewControllerDelegate,
                                        public ImageEditorHotKeysDelegate,
                                        public ImageEditorMainViewDelegate,
                                        public CropSceneDelegate,
                                        public CropSceneImageDataSource,
                                        public ResizeSceneDelegate,
                                        public ResizeSceneImageDataSource,
                                        public ResizeSceneSettingsParentView,
                                        public ImageEditorCanvas,
                                        public ImageEditorAnalyticsSource {
    Q_OBJECT

public:
    static constexpr double textFontSize = 30;
    // The tint of the redact button while redaction is on; white while off.
    static constexpr QColor redactionOnColor{249, 213, 73};

    // The main view shows the parts' canvas; the crop scene is the window's.
    // The controller takes the view model, which must be given before
    // loadView().
    // The DPI helper sizes the window for a new image; without one the
    // screen's own DPI counts.
    ImageEditorViewController(ImageEditorMainView* mainView, CropScene* cropScene,
                              std::shared_ptr<const ImageEditorScreenDPIHelper> screenDPIHelper,
                              AnnotationsManagingParts annotationsParts);
    ~ImageEditorViewController() override;

    ImageEditorMainView* mainView() const { return m_mainView; }
    const AnnotationsManagingParts& annotationsParts() const { return m_annotationsParts; }
    CropScene* cropScene() const;
    ImageEditorViewModel* viewModel() const { return m_viewModel.get(); }
    void setViewModel(std::unique_ptr<ImageEditorViewModel> viewModel);
    template<class Delegate>
    void setDelegate(Delegate* delegate) { m_delegate.set(delegate); }
    ImageEditorViewControllerDelegate* delegate() const { return m_delegate.get(); }
    void setWindowController(ImageEditorWindowController* windowController);

    // Sets up the controls, the keys, the menus and the bindings.
    void loadView();

    // The tool state: whether annotating is on, and the tool.
    bool annotationModeEnabled() const { return m_annotationModeEnabled; }
    const std::optional<AnnotationMode>& annotationMode() const { return m_annotationMode; }
    // A tool from the menu or the palette; the current tool again ends annotating.
    void annotationSelected(AnnotationMode mode);
    // The context menu's Annotate: turns annotating off while a tool is in
    // use, on otherwise, with the arrow when there is no tool.
    void annotateMenuIsPressed();
    void selectColor(const AnnotationColor& color);
    void reloadAnnotationColors(const std::vector<AnnotationColor>& colors);
    void hideColorPicker();
    AnnotationMenu& annotationMenu() const { return *m_annotationMenu; }

    // The window's keys and the presses its content leaves alone.
    void keyDown(QKeyEvent* event);
    void mouseDown(QMouseEvent* event);
    void contextMenuCloseButtonPressed();

    // The window's activation and size, from the editor manager.
    void didBecomeKey();
    void didResignKey();
    void relayoutAfterResize();

    // ImageEditorHotKeysDelegate
    const std::vector<AnnotationColor>& annotationColors() const override { return m_annotationColors; }
    void selectAnnotationColor(int position) override;
    void selectAnnotationMode(AnnotationMode mode) override;
    void deleteSelectedAnnotation() override;
    void undo() override;
    void redo() override;
    void copyToClipboard() override;
    void copyText() override;
    void closeWithoutGenerating() override;
    void closeWithShortcut() override;
    void closeAndUploadWithShortcut() override;
    void hotKeysDidUpdate() override;
    void toggleRedactEmails() override;

    // AnnotationMenuDelegate
    void annotationMenuDidSelectTool(AnnotationMode mode) override { annotationSelected(mode); }
    void annotationMenuDidSelectColor(int index) override { selectAnnotationColor(index); }
    // AnnotationsFloatingViewDelegate
    void annotationModeSelected(AnnotationMode mode) override { annotationSelected(mode); }
    void annotationColorSelected(const AnnotationColor& color) override { selectColor(color); }
    // AnnotationsFloatingColorPickerViewDelegate
    void colorPickerColorSelected(const AnnotationColor& color) override;

    // ImageEditorMainViewDelegate
    void recognizeTextPressed() override;
    void redactEmailsPressed() override;
    // Opens the share menu for the rendered image above the sender.
    void sharePressed(QWidget* sender) override;
    void pickFilterPressed(QWidget* sender) override;
    void annotationsBarDidMove() override;

    // CropSceneDelegate
    void cropSceneDidStart() override;
    void cropSceneDidEnd() override;
    void cropSceneDidCrop(const QImage& image, const QRect& rect) override;
    // CropSceneImageDataSource
    QImage renderedImage() override;
    // ResizeSceneDelegate
    void resizeSceneDidResize(const QImage& image, int width, int height) override;
    // ResizeSceneImageDataSource
    void provideRenderedImage(ResizeScene& scene, double width, double height) override;
    QSize imagePixelSize() const override;
    // ResizeSceneSettingsParentView
    void showResizeSettings(ResizeSettingsView* settings) override;
    void hideResizeSettings() override;
    ResizeScene& resizeScene() const { return *m_resizeScene; }
    // After the editor bar was made anew for an active window: a crop under
    // way puts its crop bar back.
    void resumeCropSceneIfNeeded();

    // ImageEditorCanvas
    QWidget* canvasWindow() const override;
    PainterCanvas* canvasLayer() const override;
    void deselectAnnotations() override;
    bool containsAnnotations() const override;
    void removeAllAnnotations() override;
    bool isEditingSceneActive() const override;
    void presentCropScene() override;
    void presentResizeScene() override;
    void updateImage(const QImage& image) override;

    // ImageEditorAnalyticsSource
    AnalyticsProperties analyticsProperties() override;

    // Covers the rectangles (canvas points, origin top left) with
    // obfuscation areas in one undo step, in place of the ones before; none
    // removes them.
    void setRedactedEmails(const std::optional<QList<QRectF>>& rectangles);
    const std::vector<AnnotationModel>& obfuscateModels() const { return m_obfuscateModels; }
    // The filter with that id becomes the view model's; an unknown id changes nothing.
    void filterSelected(const QString& id);
    // The filter menu last shown by the pick-filter button.
    QMenu* filterMenu() const { return m_filterMenu; }
    // The share menu while it is open.
    SharingServicePicker* sharePicker() const { return m_sharePicker; }

private:
    void configureCanvas();
    void setupControls();
    void setupMenus();
    QAction* makeCloseItem(QMenu& menu);
    QAction* makeAnnotateItem(QMenu& menu);
    ImageEditorSharingServiceHandler::EditorActions sharingActions();
    void setupBindings();
    void setAnnotationMode(const std::optional<AnnotationMode>& mode);
    void setAnnotationModeEnabled(bool enabled);
    // The resize panel's veil stays over every control and the panel stays
    // whole, whatever was laid out since.
    void keepVeilOnTop();
    ImageEditorWindow* window() const;

    LazyInjected<SettingsService> m_settings{QStringLiteral("settingsService")};
    LazyInjected<HotKeySettingsService> m_hotkeysSettings{QStringLiteral("hotkeySettingsService")};
    LazyInjected<AlertsPresenterService> m_alertsPresenter{QStringLiteral("alertsPresenterService")};

    WeakDelegate<ImageEditorViewControllerDelegate> m_delegate;
    QPointer<ImageEditorWindowController> m_windowController;
    ImageEditorMainView* m_mainView;
    QPointer<CropScene> m_cropScene;
    std::shared_ptr<const ImageEditorScreenDPIHelper> m_screenDPIHelper;
    ResizeScene* m_resizeScene;
    // The resize panel and the veil under it, while they are up.
    QPointer<ResizePanelPresentation> m_resizePanelPresentation;
    AnnotationsManagingParts m_annotationsParts;
    std::unique_ptr<ImageEditorViewModel> m_viewModel;
    std::unique_ptr<AnnotationMenu> m_annotationMenu;
    FiltersMenuManager* m_filtersMenuManager;
    QPointer<QMenu> m_filterMenu;
    ImageEditorSharingServiceHandler* m_sharingServiceHandler;
    QPointer<SharingServicePicker> m_sharePicker;
    ImageEditorAnalyticsManager m_analyticsManager;
    std::vector<AnnotationModel> m_obfuscateModels;
    bool m_annotationModeEnabled = true;
    std::optional<AnnotationMode> m_annotationMode;
    std::vector<AnnotationColor> m_annotationColors;
    ImageEditorHotKeys m_hotKeysManager{*this};
    bool m_isKey = true;
    OneGetValue<bool> m_undoAnalyticsTapped{false, false};
    OneGetValue<bool> m_redoAnalyticsTapped{false, false};
    CancellableSet m_cancellables;
};

} // namespace orvel
