#pragma once

#include "app/editor/ImageEditorService.h"
#include "app/editor/bar/ImageEditorBarDelegate.h"
#include "app/editor/crop/CropSceneImageDataSource.h"
#include "app/editor/output/ImageEditorOutput.h"
#include "app/editor/resize/ResizeSceneImageDataSource.h"

#include "app/annotationtools/filters/FiltersManager.h"
#include "app/core/utilities/ScreenshotHelper.h"
#include "app/library/ocr/RecognizedEmail.h"

#include "Platform/container/ServiceContainer.h"
#include "Platform/reactive/Cancellable.h"
#include "Platform/reactive/Subject.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRect>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QWidget;

namespace orvel {

class AlertsPresenterService;
class ImageEditorAnalyticsSource;
class ImageEditorCanvas;
class ImageEditorDragManager;
class ImageEditorOutputWriter;
class ImageEditorViewModelDelegate;
class PasteboardHelperService;
class SettingsService;
class TextRecognitionFlowManager;

namespace ImageEditorParts {

// The editor's images. Filters start from the base image; the editor shows
// the current one.
struct ImagesStorage {
    // As loaded; never changes.
    QImage originalImage;
    // After a rotation.
    std::optional<QImage> updatedImage;
    // The selected filter's result.
    std::optional<QImage> imageWithFilters;
    // Every new image to display.
    PassthroughSubject<QImage> visibleImageUpdated;

    const QImage& currentImage() const;
    const QImage& baseImage() const;
};

} // namespace ImageEditorParts

// The state of one image editor that is not a view: its images, how it was
// opened, the e-mail redaction, the filter, and the operations that change the
// image or end the editor (rotation, filters, copies, dragging out, output).
// The editor's view controller owns it and is its canvas. Main thread only.
class ImageEditorViewModel final : public FiltersManagerDelegate,
                                   public ImageEditorBarDelegate,
                                   public CropSceneImageDataSource,
                                   public ResizeSceneImageDataSource {
public:
    // Finds the e-mail addresses in a picture; runs off the main thread.
    using EmailRecognizer = std::function<RecognizedEmail::ListResult(const QImage&)>;
    // Receives the end of the editor.
    using ResultCallback = std::function<void(const ImageEditorOutputResult&)>;

    // `loadedDPI` is the resolution the loaded image is shown at (Loaded
    // input, ImageEditorImageSourceHandler), which a saved picture is tagged
    // with when the options give none.
    ImageEditorViewModel(const QImage& image, ImageEditorMode mode, const ImageEditorOptions& options,
                         std::optional<ImageDPI> loadedDPI = std::nullopt,
                         EmailRecognizer recognizeEmails = &RecognizedEmail::recognize);
    ~ImageEditorViewModel() override;

    ImageEditorViewModel(const ImageEditorViewModel&) = delete;
    ImageEditorViewModel& operator=(const ImageEditorViewModel&) = delete;

    // The view controller, which outlives the view model's use of it; set by
    // the scene assembler, cleared by the controller as it goes.
    void setCanvas(ImageEditorCanvas* canvas);
    ImageEditorCanvas* canvas() const { return m_canvas; }
    void setAnalyticsSource(ImageEditorAnalyticsSource* source) { m_analyticsSource = source; }
    void setDelegate(ImageEditorViewModelDelegate* delegate) { m_delegate = delegate; }
    void setResultCallback(ResultCallback callback) { m_resultCallback = std::move(callback); }

    ImageEditorMode mode() const { return m_mode; }
    const ImageEditorOptions& options() const { return m_options; }
    // The options' DPI, else the image's own, each axis on its own; none when
    // neither has one. A saved picture is tagged with it.
    std::optional<ImageDPI> imageDPI() const;
    // The resolution the picture is shown at, which differs from the saved
    // one for a window's capture kept at the screen's device pixels.
    std::optional<ImageDPI> shownDPI() const { return m_loadedDPI; }
    const ImageEditorParts::ImagesStorage& imagesStorage() const { return m_imagesStorage; }
    FiltersManager& filtersManager() { return m_filtersManager; }

    // Redaction of e-mail addresses. The switch starts as stored and is stored
    // at every change.
    const CurrentValueSubject<bool>& redactEmailsEnabled() const { return m_redactEmailsEnabled; }
    const CurrentValueSubject<bool>& redactEmailsIsBeingRecognized() const { return m_redactEmailsIsBeingRecognized; }
    const CurrentValueSubject<std::optional<QList<RecognizedEmail>>>& recognizedEmails() const
    {
        return m_recognizedEmails;
    }
    // Where the addresses of the current image show on the canvas (points,
    // origin at the top left), while redaction is on; none while off.
    const CurrentValueSubject<std::optional<QList<QRectF>>>& rectanglesToHide() const { return m_rectanglesToHide; }
    // True while a filter renders.
    const CurrentValueSubject<bool>& blockingLoadingSubject() const { return m_blockingLoading; }
    void toggleRedactEmails();

    // Copies the rendered image to the clipboard; once it is there, the output
    // is written without uploading and the editor closes.
    void copyToClipboard(bool fromShortcut);
    // Writes the output without uploading, closes the editor, and reads the
    // text of the rendered image onto the clipboard.
    void copyText(bool fromShortcut);
    // Turns the image with its annotations and redaction by the angle
    // (degrees; positive turns counter-clockwise).
    void rotateImage(qreal degrees);

    // The editor bar. Crop, resize and the rotations wait while a scene is open.
    void imageEditorBarDidPressClose() override;
    // Drags the rendered image out from the bar's drag area; a drop that
    // takes it closes the editor.
    void imageEditorBarStartDrag(QWidget* source) override;
    void imageEditorBarDidPressCrop() override;
    void imageEditorBarDidPressRotateLeft() override;
    void imageEditorBarDidPressRotateRight() override;
    void imageEditorBarDidPressResize() override;

    // The crop and resize scenes' image source: the rendered image; a null
    // image after an error, which is shown.
    QImage renderedImage() override;
    void provideRenderedImage(ResizeScene& scene, double width, double height) override;
    QSize imagePixelSize() const override;

    // Hands the scenes' results on to the delegate.
    void forwardCroppedImage(const QImage& image, QWidget* window, const QRect& rect);
    void forwardResizedImage(const QImage& image, QWidget* window, const QSize& size);

    // The current image with its annotations and, while redaction is on, the
    // addresses covered, as PNG; an error's text otherwise.
    Result<QByteArray, QString> renderedImageData();
    // Renders, writes the output file and reports it to the result callback;
    // returns the PNG, or none after an error, which is shown.
    std::optional<QByteArray> generateOutput(ImageEditorOutputTrigger trigger, bool upload);
    // Ends the editor without an output: nothing is rendered or written.
    void closeWithoutGenerating();
    void closeFromContextMenu();
    void closeWithShortcut();
    void closeAndUploadWithShortcut();
    void createLink();

    QImage imageForFiltering() const override;

private:
    void observeFilters();
    void observeRedaction();
    void redactionSwitched(bool enabled);
    void recognizeEmails();
    // The recognised addresses as rectangles in the canvas window; none
    // without a window.
    std::optional<QList<QRectF>> rectangles(const QList<RecognizedEmail>& emails) const;
    // Asks first when the filter would clear annotations.
    void filterChanged(const SelectorFilterValue& value);
    void applyFilter(const SelectorFilterValue& value);
    void showImage(const QImage& image);
    // The current image changed: its addresses are found anew.
    void currentImageChanged();
    // Asks first when annotations or hidden addresses would become pixels;
    // runs `confirmed` on a yes, at once when there is nothing to ask.
    void confirmRotation(const std::function<void()>& confirmed) const;
    // Turns the image as it is rendered now.
    void rotateRendered(qreal degrees);
    // Writes the PNG as the output and reports it; false after an error, which is shown.
    bool reportOutput(const QByteArray& pngData, ImageEditorOutputTrigger trigger, bool upload);
    void report(const ImageEditorOutputResult& result);
    // True when an output now would miss addresses that are being looked
    // for; says so.
    bool redactionPending() const;

    ImageEditorCanvas* m_canvas = nullptr;
    ImageEditorAnalyticsSource* m_analyticsSource = nullptr;
    ImageEditorViewModelDelegate* m_delegate = nullptr;
    ResultCallback m_resultCallback;

    const ImageEditorMode m_mode;
    const ImageEditorOptions m_options;
    const std::optional<ImageDPI> m_loadedDPI;
    const EmailRecognizer m_recognizeEmails;
    ImageEditorParts::ImagesStorage m_imagesStorage;

    LazyInjected<AlertsPresenterService> m_alerts{QStringLiteral("alertsPresenterService")};
    LazyInjected<SettingsService> m_settings{QStringLiteral("settingsService")};
    LazyInjected<PasteboardHelperService> m_pasteboard{QStringLiteral("pasteboardHelperService")};

    std::unique_ptr<TextRecognitionFlowManager> m_textRecognizerManager;
    std::unique_ptr<ImageEditorDragManager> m_dragManager;
    std::unique_ptr<ImageEditorOutputWriter> m_outputWriter;
    FiltersManager m_filtersManager;
    // The selection the user confirmed, to go back to when a change is refused.
    SelectorFilterValue m_appliedFilter = SelectorFilterValue::originalImage();

    CurrentValueSubject<bool> m_redactEmailsEnabled{false};
    CurrentValueSubject<bool> m_redactEmailsIsBeingRecognized{false};
    CurrentValueSubject<std::optional<QList<RecognizedEmail>>> m_recognizedEmails;
    CurrentValueSubject<std::optional<QList<QRectF>>> m_rectanglesToHide;
    CurrentValueSubject<bool> m_blockingLoading{false};
    // Tells a finished recognition whether the image it read is still shown.
    std::uint64_t m_recognitionGeneration = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    std::vector<Cancellable> m_cancellables;
};

} // namespace orvel
