#include "app/editor/view/ImageEditorViewController.h"

#include "app/editor/ImageEditorDPI.h"
#include "app/editor/ImageEditorErrors.h"
#include "app/editor/ImageEditorWindowSizeCalculator.h"
#include "app/editor/crop/CropScene.h"
#include "app/editor/crop/CropSelectedAreaView.h"
#include "app/editor/model/FiltersMenuManager.h"
#include "app/editor/model/ImageEditorViewModel.h"
#include "app/editor/model/ImageEditorViewModelDelegate.h"
#include "app/editor/resize/ResizePanelPresentation.h"
#include "app/editor/resize/ResizeScene.h"
#include "app/editor/resize/ResizeSettingsView.h"
#include "app/editor/view/ImageEditorImageView.h"
#include "app/editor/view/ImageEditorMainView.h"
#include "app/editor/view/ImageEditorWindow.h"
#include "app/editor/view/ImageEditorWindowController.h"

#include "app/annotationtools/AnnotationColorsHelper.h"
#include "app/annotationtools/AnnotationMenu.h"
#include "app/annotationtools/AnnotationModeTraits.h"
#include "app/annotationtools/AnnotationsFloatingColorPickerView.h"
#include "app/annotationtools/AnnotationsFloatingView.h"
#include "app/core/hotkeys/HotKeyChar.h"
#include "app/core/hotkeys/WindowShortcut.h"
#include "app/core/system/AlertsPresenterService.h"
#include "OrvelShared/foundation/strings/Strings.h"

#include "OrvelUI/buttons/ButtonFactory.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>
#include <QUuid>

namespace orvel {

ImageEditorViewController::ImageEditorViewController(
    ImageEditorMainView* mainView, CropScene* cropScene,
    std::shared_ptr<const ImageEditorScreenDPIHelper> screenDPIHelper, AnnotationsManagingParts annotationsParts)
    : m_mainView(mainView)
    , m_cropScene(cropScene)
    , m_screenDPIHelper(std::move(screenDPIHelper))
    , m_resizeScene(new ResizeScene(this))
    , m_annotationsParts(std::move(annotationsParts))
    , m_annotationMenu(std::make_unique<AnnotationMenu>())
    , m_filtersMenuManager(new FiltersMenuManager(this))
    , m_sharingServiceHandler(
          new ImageEditorSharingServiceHandler(sharingActions(), ImageEditorSharingServiceHandler::performOnDesktop, this))
    , m_annotationColors(AnnotationColorsHelper::defaultColors())
{
    configureCanvas();
    m_mainView->annotationsView()->setDelegate(this);
    m_mainView->setDelegate(this);
    setAnnotationMode(std::nullopt);
    m_resizeScene->setDelegate(this);
}

ImageEditorViewController::~ImageEditorViewController()
{
    if (m_viewModel)
        m_viewModel->setCanvas(nullptr);
}

void ImageEditorViewController::configureCanvas()
{
    const annotations::Settings& settings = *m_annotationsParts.settings;
    TextParams textStyle = TextParams::empty();
    textStyle.fontName = m_settings->textAnnotationsFontName().get();
    textStyle.fontSize = textFontSize;
    settings.setTextStyle(textStyle);
    // Obfuscated areas show the edited image, pixelated, unless people chose a solid fill.
    const QImage& image = m_mainView->imageView()->image();
    if (!m_settings->solidColorForObfuscateTool().get() && !image.isNull())
        settings.setObfuscateType(ObfuscateType::imagePattern(image));
    // No tool yet: the canvas lets the mouse through.
    settings.setIsUserInteractionEnabled(false);
}

void ImageEditorViewController::setViewModel(std::unique_ptr<ImageEditorViewModel> viewModel)
{
    m_viewModel = std::move(viewModel);
    if (m_viewModel) {
        m_viewModel->setCanvas(this);
        m_viewModel->setAnalyticsSource(this);
    }
}

void ImageEditorViewController::setWindowController(ImageEditorWindowController* windowController)
{
    m_windowController = windowController;
}

CropScene* ImageEditorViewController::cropScene() const
{
    return m_cropScene;
}

ImageEditorWindow* ImageEditorViewController::window() const
{
    return m_windowController ? m_windowController->editorWindow() : nullptr;
}

void ImageEditorViewController::loadView()
{
    setupControls();
    setupBindings();
    m_mainView->pickFilterButton()->setVisible(m_settings->experimentalFeatures().get());
}

void ImageEditorViewController::setupControls()
{
    setAnnotationMode(std::nullopt);
    m_mainView->colorsPickerView()->setDelegate(this);
    reloadAnnotationColors(m_annotationColors);
    m_hotKeysManager.registerHotKeys();
    m_mainView->undoRedoView()->setDelegate(this);
    setupMenus();
}

void ImageEditorViewController::setupMenus()
{
    AnnotationMenu& menu = *m_annotationMenu;
    menu.reloadItems();
    // The context menu: the close item and a separator, then Annotate, the
    // tools and the colours.
    QAction* firstTool = menu.actions().value(0);
    menu.insertAction(firstTool, makeCloseItem(menu));
    menu.insertSeparator(firstTool);
    menu.insertAction(firstTool, makeAnnotateItem(menu));
    menu.setAnnotationColors(m_annotationColors);
    menu.setAnnotationDelegate(this);

    m_mainView->setContextMenuPolicy(Qt::CustomContextMenu);
    disconnect(m_mainView, &QWidget::customContextMenuRequested, this, nullptr);
    connect(m_mainView, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { m_annotationMenu->popup(m_mainView->mapToGlobal(at)); });
}

QAction* ImageEditorViewController::makeCloseItem(QMenu& menu)
{
    auto* item = new QAction(Strings::text(QStringLiteral("imageeditor_vc_closeWindow")), &menu);
    if (const std::optional<KeyCombo> combo = m_hotkeysSettings->keyCombo(ShortcutKey::closeImageEditorWindow)) {
        if (const auto press = WindowShortcut::keyPress(*combo))
            item->setShortcut(QKeySequence(*press));
    }
    // The key itself runs through the editor's key table.
    item->setShortcutContext(Qt::WidgetShortcut);
    connect(item, &QAction::triggered, this, &ImageEditorViewController::contextMenuCloseButtonPressed);
    return item;
}

QAction* ImageEditorViewController::makeAnnotateItem(QMenu& menu)
{
    auto* item = new QAction(Strings::text(QStringLiteral("imageeditor_vc_annotate")), &menu);
    connect(item, &QAction::triggered, this, &ImageEditorViewController::annotateMenuIsPressed);
    return item;
}

void ImageEditorViewController::hotKeysDidUpdate()
{
    setupMenus();
}

void ImageEditorViewController::setupBindings()
{
    const QPointer controller(this);
    if (m_viewModel) {
        m_cancellables += m_viewModel->rectanglesToHide().sink(
            [controller](const std::optional<QList<QRectF>>& rectangles) {
                if (controller)
                    controller->setRedactedEmails(rectangles);
            });
        m_cancellables += m_viewModel->redactEmailsEnabled().sink([controller](bool enabled) {
            if (controller)
                updateImageTintColor(*controller->m_mainView->redactEmailsButton(),
                                     enabled ? redactionOnColor : QColor(Qt::white));
        });
    }
    m_cancellables += m_filtersMenuManager->menuItemsSelectedPublisher().sink([controller](const QString& id) {
        if (controller)
            controller->filterSelected(id);
    });
    const annotations::Settings& settings = *m_annotationsParts.settings;
    m_cancellables += m_annotationsParts.history->canUndoPublisher().sink([controller](bool canUndo) {
        if (controller) {
            UndoRedoButtonsView* view = controller->m_mainView->undoRedoView();
            view->updateButtons(canUndo, view->redoButton()->isEnabled());
        }
    });
    m_cancellables += m_annotationsParts.history->canRedoPublisher().sink([controller](bool canRedo) {
        if (controller) {
            UndoRedoButtonsView* view = controller->m_mainView->undoRedoView();
            view->updateButtons(view->undoButton()->isEnabled(), canRedo);
        }
    });
    // A finished text gives the keys back to the editor.
    m_cancellables += settings.textViewIsEditingPublisher().sink([controller](bool isEditing) {
        if (controller && !isEditing && controller->window())
            controller->window()->setFocus(Qt::OtherFocusReason);
    });
    m_cancellables += settings.emojiPickerIsPresentedPublisher().sink([controller](bool isPresented) {
        if (controller && controller->m_windowController)
            controller->m_windowController->setAllowBecomeKeyEvents(!isPresented);
    });
}

void ImageEditorViewController::reloadAnnotationColors(const std::vector<AnnotationColor>& colors)
{
    m_mainView->colorsPickerView()->setAnnotationColors(colors);
    if (!colors.empty())
        selectColor(colors.front());
}

void ImageEditorViewController::selectColor(const AnnotationColor& color)
{
    m_mainView->annotationsView()->setRoundViewColor(toQColor(color.color));
    m_mainView->colorsPickerView()->selectColor(color);
    m_annotationMenu->showSelectedColor(color.id);
    m_annotationsParts.settings->setColor(color.color);
}

void ImageEditorViewController::selectAnnotationColor(int position)
{
    if (position < 0 || std::size_t(position) >= m_annotationColors.size())
        return;
    selectColor(m_annotationColors[std::size_t(position)]);
}

void ImageEditorViewController::colorPickerColorSelected(const AnnotationColor& color)
{
    selectColor(color);
    hideColorPicker();
}

void ImageEditorViewController::hideColorPicker()
{
    m_mainView->colorsPickerView()->hide();
}

void ImageEditorViewController::setAnnotationMode(const std::optional<AnnotationMode>& mode)
{
    m_annotationMode = mode;
    m_annotationsParts.settings->setCurrentAnnotationType(AnnotationModes::canvasItemType(mode));
}

void ImageEditorViewController::setAnnotationModeEnabled(bool enabled)
{
    const bool wasEnabled = std::exchange(m_annotationModeEnabled, enabled);
    const annotations::Settings& settings = *m_annotationsParts.settings;
    if (enabled) {
        if (!wasEnabled && m_viewModel && m_viewModel->options().annotateProperties)
            m_analyticsManager.analyticsService().track(ActionType::annotate, *m_viewModel->options().annotateProperties);
        settings.setIsUserInteractionEnabled(true);
        return;
    }
    setAnnotationMode(std::nullopt);
    m_mainView->annotationsView()->resetButtonTints();
    settings.setIsUserInteractionEnabled(false);
}

void ImageEditorViewController::annotationSelected(AnnotationMode mode)
{
    if (m_annotationMode == mode) {
        setAnnotationMode(std::nullopt);
        m_annotationMenu->setAnnotationMode(std::nullopt);
        setAnnotationModeEnabled(false);
        return;
    }
    setAnnotationMode(mode);
    m_mainView->annotationsView()->selectAnnotationMode(mode);
    m_annotationMenu->setAnnotationMode(mode);
    setAnnotationModeEnabled(true);
}

void ImageEditorViewController::selectAnnotationMode(AnnotationMode mode)
{
    setAnnotationMode(mode);
    setAnnotationModeEnabled(true);
    m_mainView->annotationsView()->selectAnnotationMode(mode);
}

void ImageEditorViewController::annotateMenuIsPressed()
{
    // Annotating is under way only with a tool: a new editor has none and
    // lets the mouse through, so Annotate turns annotating on there too.
    if (m_annotationModeEnabled && m_annotationMode) {
        setAnnotationModeEnabled(false);
        m_annotationMenu->setAnnotationMode(std::nullopt);
        return;
    }
    setAnnotationModeEnabled(true);
    if (!m_annotationMode)
        selectAnnotationMode(AnnotationMode::arrow);
    m_annotationMenu->setAnnotationMode(m_annotationMode);
}

namespace {

// A text being typed or a field being filled keeps its keys, even those it
// lets through unused, all but the commands (Ctrl and a key): Ctrl+W closes
// the editor with what was typed.
bool keepsKeyFromEditor(const QWidget* focus, const QKeyEvent& event)
{
    if (event.modifiers().testFlag(Qt::ControlModifier))
        return false;
    if (const auto* field = qobject_cast<const QLineEdit*>(focus))
        return !field->isReadOnly();
    if (const auto* text = qobject_cast<const QTextEdit*>(focus))
        return !text->isReadOnly();
    return false;
}

} // namespace

void ImageEditorViewController::keyDown(QKeyEvent* event)
{
    // While a crop runs every key is the crop's.
    if (m_cropScene && m_cropScene->handleKeyPress(*event))
        return;
    if (keepsKeyFromEditor(QApplication::focusWidget(), *event))
        return;
    m_hotKeysManager.handle(*event);
}

void ImageEditorViewController::mouseDown(QMouseEvent* event)
{
    ImageEditorWindow* editorWindow = window();
    if (!editorWindow || !editorWindow->frameGeometry().contains(event->globalPosition().toPoint()))
        return;
    if (editorWindow->isActiveWindow() && !m_isKey)
        editorWindow->activateWindow();
    const bool cropActive = m_cropScene && m_cropScene->isActive();
    const bool canDragWindow =
        !m_annotationsParts.settings->currentAnnotationTypeSubject().value().has_value() && !cropActive;
    const QPoint inContainer = m_mainView->imageContainerView()->mapFromGlobal(event->globalPosition().toPoint());
    if (!canDragWindow && m_mainView->imageContainerView()->rect().contains(inContainer))
        return;
    editorWindow->performWindowDrag(event->globalPosition().toPoint());
}

void ImageEditorViewController::undo()
{
    m_annotationsParts.step(HistoryStep::undo);
    m_undoAnalyticsTapped.setValue(true);
}

void ImageEditorViewController::redo()
{
    m_annotationsParts.step(HistoryStep::redo);
    m_redoAnalyticsTapped.setValue(true);
}

void ImageEditorViewController::deleteSelectedAnnotation()
{
    m_annotationsParts.modelsManager->deleteSelectedModel();
}

void ImageEditorViewController::copyToClipboard()
{
    if (m_viewModel)
        m_viewModel->copyToClipboard(true);
}

void ImageEditorViewController::copyText()
{
    if (m_viewModel)
        m_viewModel->copyText(true);
}

void ImageEditorViewController::closeWithoutGenerating()
{
    if (m_viewModel)
        m_viewModel->closeWithoutGenerating();
}

void ImageEditorViewController::closeWithShortcut()
{
    if (m_viewModel)
        m_viewModel->closeWithShortcut();
}

void ImageEditorViewController::closeAndUploadWithShortcut()
{
    if (m_viewModel)
        m_viewModel->closeAndUploadWithShortcut();
}

void ImageEditorViewController::contextMenuCloseButtonPressed()
{
    if (m_viewModel)
        m_viewModel->closeFromContextMenu();
}

void ImageEditorViewController::toggleRedactEmails()
{
    if (m_viewModel)
        m_viewModel->toggleRedactEmails();
}

void ImageEditorViewController::recognizeTextPressed()
{
    if (m_viewModel)
        m_viewModel->copyText(false);
}

void ImageEditorViewController::redactEmailsPressed()
{
    toggleRedactEmails();
}

void ImageEditorViewController::sharePressed(QWidget* sender)
{
    if (!m_viewModel || !sender)
        return;
    const Result<QByteArray, QString> data = m_viewModel->renderedImageData();
    // No menu without the image to hand on (addresses still being looked
    // for, say): people are told why.
    if (!data) {
        m_alertsPresenter->showError(data.error());
        return;
    }
    SharingServicePicker* picker = m_sharingServiceHandler->makePicker(data.value(), m_mainView);
    if (!picker)
        return;
    // A chosen entry runs before the menu goes.
    connect(picker, &QMenu::aboutToHide, picker, &QObject::deleteLater);
    m_sharePicker = picker;
    // Above the button, from its left edge.
    picker->popup(sender->mapToGlobal(QPoint(0, -picker->sizeHint().height())));
}

ImageEditorSharingServiceHandler::EditorActions ImageEditorViewController::sharingActions()
{
    // The handler, a child of the controller, runs these only while it lives.
    return {
        .createLink =
            [this] {
                if (m_viewModel)
                    m_viewModel->createLink();
            },
        .copyToClipboard =
            [this] {
                if (m_viewModel)
                    m_viewModel->copyToClipboard(false);
            },
        .copyText =
            [this] {
                if (m_viewModel)
                    m_viewModel->copyText(false);
            },
        // The program chosen for the image must not open under the editors.
        .lowerEditorWindows =
            [this] {
                if (ImageEditorViewControllerDelegate* delegate = m_delegate.get())
                    delegate->setEditorWindowsLevel(ImageEditorWindowLevel::normal);
            },
    };
}

void ImageEditorViewController::pickFilterPressed(QWidget* sender)
{
    if (!m_viewModel || !sender)
        return;
    const FiltersManager& filters = m_viewModel->filtersManager();
    const SelectorFilterValue selected = filters.selectorValue().value();
    auto* menu = new QMenu(tr("Filters"), m_mainView);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const SelectorFilterValue& value : filters.selectorValues())
        menu->addAction(m_filtersMenuManager->makeMenuItem(value, selected, menu));
    m_filterMenu = menu;
    menu->popup(sender->mapToGlobal(QPoint(0, sender->height())));
}

void ImageEditorViewController::filterSelected(const QString& id)
{
    if (!m_viewModel)
        return;
    const FiltersManager& filters = m_viewModel->filtersManager();
    for (const SelectorFilterValue& value : filters.selectorValues()) {
        if (value.id() == id) {
            filters.selectorValue().send(value);
            return;
        }
    }
}

void ImageEditorViewController::annotationsBarDidMove()
{
    m_annotationsParts.modelsManager->deselect();
}

void ImageEditorViewController::didBecomeKey()
{
    m_isKey = true;
    m_mainView->showControls();
    keepVeilOnTop();
}

void ImageEditorViewController::didResignKey()
{
    m_isKey = false;
    setAnnotationModeEnabled(false);
    m_mainView->hideControls();
}

void ImageEditorViewController::resumeCropSceneIfNeeded()
{
    if (!m_cropScene || !m_cropScene->isActive())
        return;
    m_cropScene->installSettings();
    cropSceneDidStart();
}

void ImageEditorViewController::keepVeilOnTop()
{
    if (m_resizePanelPresentation)
        m_resizePanelPresentation->relayout();
}

void ImageEditorViewController::relayoutAfterResize()
{
    m_mainView->relayout();
    keepVeilOnTop();
    if (m_cropScene && m_cropScene->cropView())
        m_cropScene->cropView()->setGeometry(m_mainView->imageView()->geometry());
}

void ImageEditorViewController::cropSceneDidStart()
{
    m_mainView->annotationsContainerView()->hide();
    m_mainView->undoRedoView()->hide();
}

void ImageEditorViewController::cropSceneDidEnd()
{
    m_mainView->annotationsContainerView()->show();
    m_mainView->undoRedoView()->show();
}

void ImageEditorViewController::cropSceneDidCrop(const QImage& image, const QRect& rect)
{
    // A new editor opens with the cut; this one stays.
    if (m_viewModel)
        m_viewModel->forwardCroppedImage(image, window(), rect);
    if (m_cropScene)
        m_cropScene->finish();
}

QImage ImageEditorViewController::renderedImage()
{
    return m_viewModel ? m_viewModel->renderedImage() : QImage();
}

void ImageEditorViewController::resizeSceneDidResize(const QImage& image, int width, int height)
{
    if (m_viewModel)
        m_viewModel->forwardResizedImage(image, window(), QSize(width, height));
    m_resizeScene->finish();
}

void ImageEditorViewController::provideRenderedImage(ResizeScene& scene, double width, double height)
{
    if (m_viewModel)
        m_viewModel->provideRenderedImage(scene, width, height);
}

QSize ImageEditorViewController::imagePixelSize() const
{
    return m_viewModel ? m_viewModel->imagePixelSize() : QSize();
}

void ImageEditorViewController::showResizeSettings(ResizeSettingsView* settings)
{
    hideResizeSettings();
    m_resizePanelPresentation = new ResizePanelPresentation(*m_mainView, *settings);
}

void ImageEditorViewController::hideResizeSettings()
{
    delete m_resizePanelPresentation;
}

QWidget* ImageEditorViewController::canvasWindow() const
{
    return window();
}

PainterCanvas* ImageEditorViewController::canvasLayer() const
{
    auto* canvasView = qobject_cast<DrawableCanvasView*>(m_mainView->canvasView());
    return canvasView ? &const_cast<PainterCanvas&>(canvasView->painterCanvas()) : nullptr;
}

void ImageEditorViewController::deselectAnnotations()
{
    // A text being typed is ended as a click beside it ends it, so that the
    // picture made now holds it.
    m_annotationsParts.modelsManager->mouseInteractionHandler().endTextEditing();
    m_annotationsParts.modelsManager->deselect();
}

bool ImageEditorViewController::containsAnnotations() const
{
    return m_annotationsParts.modelsManager->containsAnnotations();
}

void ImageEditorViewController::removeAllAnnotations()
{
    m_annotationsParts.modelsManager->removeAll();
}

bool ImageEditorViewController::isEditingSceneActive() const
{
    return (m_cropScene && m_cropScene->isActive()) || m_resizeScene->resizeSettingsView();
}

void ImageEditorViewController::presentCropScene()
{
    if (!m_cropScene)
        return;
    m_cropScene->setDelegate(this);
    m_cropScene->setDataSource(this);
    m_cropScene->setErrorHandler(
        ServiceContainer::shared().resolve<AlertsPresenterService>(QStringLiteral("alertsPresenterService")));
    m_cropScene->start(m_mainView, m_mainView->imageView()->geometry());
}

void ImageEditorViewController::presentResizeScene()
{
    m_resizeScene->setErrorHandler(
        ServiceContainer::shared().resolve<AlertsPresenterService>(QStringLiteral("alertsPresenterService")));
    m_resizeScene->setDataSource(this);
    m_resizeScene->setSettingsParentView(this);
    m_resizeScene->start();
}

void ImageEditorViewController::updateImage(const QImage& image)
{
    ImageEditorWindow* editorWindow = window();
    QScreen* screen = editorWindow ? editorWindow->screen() : nullptr;
    if (!screen) {
        m_alertsPresenter->showError(tr("The editor's screen could not be found."));
        return;
    }
    removeAllAnnotations();
    if (image.isNull()) {
        m_alertsPresenter->showError(tr("The image has no pixels."));
        return;
    }
    const std::optional<ImageDPI> shownDPI = m_viewModel ? m_viewModel->shownDPI() : std::nullopt;
    const auto size = ImageEditorWindowSizeCalculator::windowSize(image, ImageEditorScreen::of(*screen), shownDPI,
                                                                  m_screenDPIHelper.get());
    if (!size) {
        m_alertsPresenter->showError(localizedDescription(size.error()));
        return;
    }
    // The window keeps its centre and takes the new image's proportions, or
    // the room for every tool around a small image.
    QRect frame(QPoint(), ImageEditorWindowSizeCalculator::withRoomFor(ImageEditorMainView::roomForAllControls(),
                                                                       size.value(), ImageEditorScreen::of(*screen)));
    frame.moveCenter(editorWindow->geometry().center());
    m_mainView->imageView()->setImage(image);
    editorWindow->setGeometry(frame);
    editorWindow->setAspectRatio(QSizeF(frame.size()));
    m_mainView->layoutImage(image, true);
    m_mainView->relayout();
}

AnalyticsProperties ImageEditorViewController::analyticsProperties()
{
    std::vector<ModelColor> palette;
    for (const AnnotationColor& colour : m_annotationColors)
        palette.push_back(colour.color);
    QList<qint64> colourCodes;
    for (int code : m_annotationsParts.analytics->allColorTypes(palette))
        colourCodes << code;
    return m_analyticsManager.properties(QSizeF(m_mainView->size()), colourCodes,
                                         m_annotationsParts.analytics->allAnnotationTypes(),
                                         m_undoAnalyticsTapped.value().value_or(false),
                                         m_redoAnalyticsTapped.value().value_or(false));
}

void ImageEditorViewController::setRedactedEmails(const std::optional<QList<QRectF>>& rectangles)
{
    ModelsManager& models = *m_annotationsParts.modelsManager;
    // The set before goes first, so that two never cover the same addresses.
    if (!m_obfuscateModels.empty()) {
        models.deleteModels(m_obfuscateModels, true);
        m_obfuscateModels.clear();
    }
    if (!rectangles || rectangles->isEmpty())
        return;
    for (const QRectF& onCanvas : *rectangles) {
        Rect rect;
        rect.rectType = RectModelType::obfuscate;
        rect.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        rect.color = ModelColor(1.0, 74.0 / 255.0, 1.0 / 255.0, 1.0);
        rect.zPosition = 0;
        rect.lineWidth = 5;
        rect.origin = {onCanvas.left(), onCanvas.top()};
        rect.to = {onCanvas.right(), onCanvas.bottom()};
        m_obfuscateModels.emplace_back(std::move(rect));
    }
    models.updateModels(m_obfuscateModels, true);
}

} // namespace orvel
