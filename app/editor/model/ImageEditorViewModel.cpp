/*
 * Runs an image editor behind its view: it keeps the versions of the image, applies filters and
 * rotations, finds addresses to hide and produces outputs. Filter and redaction changes arrive
 * through the subscriptions made in the constructor; commands from the bar, menu and shortcuts
 * call methods directly. Outputs start in renderedImageData, which draws the canvas over the
 * current image, and are then written, copied or dragged. Results of later work come back through
 * callbacks that first check that the view model still exists.
 */
#include "app/editor/model/ImageEditorViewModel.h"

#include "app/editor/model/ImageEditorAnalyticsSource.h"
#include "app/editor/model/ImageEditorCanvas.h"
#include "app/editor/model/ImageEditorDragManager.h"
#include "app/editor/model/ImageEditorViewModelDelegate.h"
#include "app/editor/model/RotateProcessor.h"
#include "app/editor/output/ImageCanvasRenderer.h"
#include "app/editor/output/ImageEditorOutputWriter.h"
#include "app/editor/resize/ResizeScene.h"

#include "app/core/settings/SettingsService.h"
#include "app/core/system/AlertsPresenterService.h"
#include "OrvelShared/foundation/strings/Strings.h"
#include "app/library/ocr/TextRecognitionFlowManager.h"
#include "app/sharing/PasteboardHelperService.h"

#include "Annotations/render/canvas/PainterCanvas.h"
#include "Platform/dispatch/MainQueue.h"

#include <QThreadPool>
#include <QWidget>

#include <utility>

namespace orvel {

namespace ImageEditorParts {

// The filtered image wins over the rotated one, which wins over the original. A rotation therefore
// has to clear imageWithFilters, or its result would stay hidden behind it.
const QImage& ImagesStorage::currentImage() const
{
    if (imageWithFilters)
        return *imageWithFilters;
    return baseImage();
}

// The image without the current filter. A rotation moves this base, because it turns what was
// visible into the new picture.
const QImage& ImagesStorage::baseImage() const
{
    return updatedImage ? *updatedImage : originalImage;
}

} // namespace ImageEditorParts

namespace {

// Failures of the view model's own steps. They have no text of their own:
// the alert names the step.
enum class ImageEditorViewModelError {
    // The position in this list is the number the alert shows, counted from 0. Moving a case
    // changes the numbers users see.
    cantGetCanvasViewLayer,
    cantGetAnalyticsData,
    cantGetCanvasData,
    errorCopyingToPasteboard,
    cantGetNSImageFromImageData,
    errorRenderingImageToData,
};

QString genericDescription(ImageEditorViewModelError error)
{
    // For example, cantGetCanvasData shows as error 2.
    return QStringLiteral("The operation couldn't be completed (image editor error %1).").arg(int(error));
}

QImage imageFromPNG(const QByteArray& data)
{
    return QImage::fromData(data, "png");
}

} // namespace

ImageEditorViewModel::ImageEditorViewModel(const QImage& image, ImageEditorMode mode,
                                           const ImageEditorOptions& options, std::optional<ImageDPI> loadedDPI,
                                           EmailRecognizer recognizeEmails)
    : m_mode(mode)
    , m_options(options)
    , m_loadedDPI(loadedDPI)
    , m_recognizeEmails(std::move(recognizeEmails))
    , m_textRecognizerManager(std::make_unique<TextRecognitionFlowManager>())
    , m_dragManager(std::make_unique<ImageEditorDragManager>())
    , m_outputWriter(std::make_unique<ImageEditorOutputWriter>())
{
    m_imagesStorage.originalImage = image;
    // The saved choice is put in before observeRedaction subscribes, so the subscriber doesn't see
    // it as a switch made by the user.
    m_redactEmailsEnabled.send(m_settings->redactEmailsEnabled().get());
    observeFilters();
    observeRedaction();
}

// Pending callbacks hold only a weak pointer to m_alive. Once it is released with the view model,
// their lock() fails and they return without touching any member.
ImageEditorViewModel::~ImageEditorViewModel()
{
    *m_alive = false;
}

void ImageEditorViewModel::setCanvas(ImageEditorCanvas* canvas)
{
    m_canvas = canvas;
}

// A DPI set in the options overrides the one loaded with the image and holds for both axes: 144
// gives 144 by 144.
std::optional<ImageDPI> ImageEditorViewModel::imageDPI() const
{
    if (m_options.dpi)
        return ImageDPI{*m_options.dpi, *m_options.dpi};
    return m_loadedDPI;
}

// Filters start from the unfiltered base, so choosing a second filter replaces the first instead
// of adding to it.
QImage ImageEditorViewModel::imageForFiltering() const
{
    return m_imagesStorage.baseImage();
}

void ImageEditorViewModel::observeFilters()
{
    m_filtersManager.setDelegate(this);
    m_cancellables.push_back(m_filtersManager.isBeingRendered().sink([this](bool rendering) {
        m_blockingLoading.send(rendering);
    }));
    // The selection present at the start is no choice by the user, hence dropFirst; a value sent
    // twice in a row is handled once.
    m_cancellables.push_back(m_filtersManager.selectorValue().publisher().dropFirst().removeDuplicates().sink(
        [this](const SelectorFilterValue& value) { filterChanged(value); }));
    // Rendered images are brought to the main thread, where the storage and the canvas are used.
    m_cancellables.push_back(m_filtersManager.renderedImagePublisher().publisher().receiveOnMain().sink(
        [this](const QImage& image) {
            // Stored before showImage, because showImage hands the canvas currentImage() and not
            // its argument.
            m_imagesStorage.imageWithFilters = image;
            showImage(image);
            // The addresses were read from the picture before the filter, so they are dropped and,
            // with redaction on, read again.
            currentImageChanged();
        }));
}

void ImageEditorViewModel::observeRedaction()
{
    // Each new list of addresses updates the hidden rectangles, and an absent list clears them.
    m_cancellables.push_back(
        m_recognizedEmails.sink([this](const std::optional<QList<RecognizedEmail>>& emails) {
            // Addresses found while redaction is off are kept for later, never shown.
            if (m_redactEmailsEnabled.value())
                m_rectanglesToHide.send(emails ? rectangles(*emails) : std::nullopt);
        }));
    m_cancellables.push_back(m_redactEmailsEnabled.sink([this](bool enabled) { redactionSwitched(enabled); }));
}

// Reacts to the switch, whether the user, a failed recognition or a rotation flipped it. Switching
// off hides nothing more but keeps the addresses found, so switching on again for the same image
// needs no new recognition.
void ImageEditorViewModel::redactionSwitched(bool enabled)
{
    // Saved at each change, so the next editor starts with the same choice.
    m_settings->redactEmailsEnabled().set(enabled);
    if (!enabled) {
        m_rectanglesToHide.send(std::nullopt);
        return;
    }
    // The running recognition will publish its addresses, and the subscription in observeRedaction
    // then shows the rectangles. A second run would only repeat the work.
    if (m_redactEmailsIsBeingRecognized.value())
        return;
    // An empty list also counts as an answer: the image was read and holds no addresses.
    if (const auto emails = m_recognizedEmails.value())
        m_rectanglesToHide.send(rectangles(*emails));
    else
        recognizeEmails();
}

void ImageEditorViewModel::toggleRedactEmails()
{
    m_redactEmailsEnabled.send(!m_redactEmailsEnabled.value());
}

// Scales rectangles given as fractions of the image to the canvas's points. Without a canvas there
// is no size to scale by, so the result is absent, which differs from an empty list.
std::optional<QList<QRectF>> ImageEditorViewModel::rectangles(const QList<RecognizedEmail>& emails) const
{
    // The canvas lies exactly over the picture, whatever the window around it.
    const PainterCanvas* canvas = m_canvas ? m_canvas->canvasLayer() : nullptr;
    if (!canvas)
        return std::nullopt;
    const QSizeF size = canvas->bounds().size();
    QList<QRectF> result;
    result.reserve(emails.size());
    for (const RecognizedEmail& email : emails) {
        const QRectF& normalized = email.normalizedRect;
        // On a canvas of 800 x 600, a rectangle at (0.25, 0.5) sized 0.1 x 0.05 becomes (200, 300)
        // sized 80 x 30.
        result.append(QRectF(normalized.x() * size.width(), normalized.y() * size.height(),
                             normalized.width() * size.width(), normalized.height() * size.height()));
    }
    return result;
}

// Reads the addresses on a worker thread and takes the result back on the main thread. The
// generation number ties a result to the image it was read from.
void ImageEditorViewModel::recognizeEmails()
{
    // A copy of the QImage goes to the worker, so replacing the stored image meanwhile doesn't
    // change what is being read.
    const QImage image = m_imagesStorage.currentImage();
    if (image.isNull())
        return;
    const std::uint64_t generation = ++m_recognitionGeneration;
    // Raised before the work is queued, so renderedImageData refuses outputs from the first moment
    // on.
    m_redactEmailsIsBeingRecognized.send(true);
    // The worker uses only its captured copies. `this` is merely passed along and first used on
    // the main thread, after the check of m_alive.
    QThreadPool::globalInstance()->start([this, alive = std::weak_ptr<bool>(m_alive), image, generation,
                                          recognize = m_recognizeEmails] {
        RecognizedEmail::ListResult result = recognize(image);
        MainQueue::async([this, alive, generation, result = std::move(result)] {
            // A newer recognition of a newer image is still to come.
            if (!alive.lock() || generation != m_recognitionGeneration)
                return;
            if (result) {
                // Published before the flag falls: once redactionPending turns false, the
                // addresses an output needs are in place.
                m_recognizedEmails.send(result.value());
                m_redactEmailsIsBeingRecognized.send(false);
                return;
            }
            m_redactEmailsIsBeingRecognized.send(false);
            // Without the addresses, "on" would promise what no output keeps.
            m_alerts->showError(Strings::text(QStringLiteral("ime_error_cantRecognizeEmails"))
                                    .arg(result.error().localizedDescription()));
            // Goes through redactionSwitched, so the saved setting is switched off as well.
            m_redactEmailsEnabled.send(false);
        });
    });
}

// Call it after the stored image has changed, because the new recognition reads currentImage(). If
// recognition 4 is running, the number becomes 5 here and 6 in recognizeEmails, so the late result
// of 4 is ignored.
void ImageEditorViewModel::currentImageChanged()
{
    // The addresses belong to the image they were read from.
    ++m_recognitionGeneration;
    // The ignored recognition returns without lowering the flag, so it is lowered here. Otherwise
    // outputs could stay refused and redactionSwitched would wait for a result that never comes.
    m_redactEmailsIsBeingRecognized.send(false);
    // With redaction on, this also clears the rectangles of the old image through the
    // subscription.
    m_recognizedEmails.send(std::nullopt);
    if (m_redactEmailsEnabled.value())
        recognizeEmails();
}

// The storage must already hold the new image: subscribers get the argument, while the canvas gets
// currentImage().
void ImageEditorViewModel::showImage(const QImage& image)
{
    m_imagesStorage.visibleImageUpdated.send(image);
    if (m_canvas)
        m_canvas->updateImage(m_imagesStorage.currentImage());
}

void ImageEditorViewModel::filterChanged(const SelectorFilterValue& value)
{
    // Catches the selections this class sends itself, after a refused question or a rotation. They
    // match the applied filter and must not ask or render again.
    if (value == m_appliedFilter)
        return;
    // Without annotations there is nothing to lose, so no question is asked.
    if (!m_canvas || !m_canvas->containsAnnotations())
        return applyFilter(value);
    // The editor waits for the answer: annotations drawn or another filter
    // chosen meanwhile would be lost or contradict the question.
    m_alerts->showSheet(m_canvas->canvasWindow(), Strings::text(QStringLiteral("filter_alert_annotation_cleared_message")),
                        Strings::text(QStringLiteral("filter_alert_annotation_cleared_informative_text")),
                        Strings::text(QStringLiteral("filter_alert_annotation_cleared_confirm_btn")),
                        Strings::text(QStringLiteral("filter_alert_annotation_cleared_cancel_btn")),
                        [this, alive = std::weak_ptr<bool>(m_alive), value](AlertResponse answer) {
                            if (!alive.lock())
                                return;
                            if (answer != AlertResponse::firstButton) {
                                // The menu shows again what the image shows.
                                m_filtersManager.selectorValue().send(m_appliedFilter);
                                return;
                            }
                            // The canvas is tested again, as it may have gone while the question
                            // was open.
                            if (m_canvas)
                                m_canvas->removeAllAnnotations();
                            applyFilter(value);
                        });
}

void ImageEditorViewModel::applyFilter(const SelectorFilterValue& value)
{
    // Recorded at once, not when the rendering is done, so that a refused later choice returns the
    // menu to this filter.
    m_appliedFilter = value;
    if (const std::optional<Filter>& filter = value.filter()) {
        // The result comes back through the rendered image subscription, which stores and shows
        // it.
        m_filtersManager.apply(*filter);
        return;
    }
    // No rendering is needed for the original: dropping the filtered image makes currentImage()
    // fall back to the base.
    m_imagesStorage.imageWithFilters.reset();
    showImage(m_imagesStorage.baseImage());
    currentImageChanged();
}

// Both have to hold: a recognition still running after redaction was switched off doesn't hold up
// an output.
bool ImageEditorViewModel::redactionPending() const
{
    return m_redactEmailsEnabled.value() && m_redactEmailsIsBeingRecognized.value();
}

// The common start of outputs, copies, drags, rotations and resizing. It gives the PNG or the text
// for an alert, which the caller shows.
Result<QByteArray, QString> ImageEditorViewModel::renderedImageData()
{
    using DataResult = Result<QByteArray, QString>;
    PainterCanvas* layer = m_canvas ? m_canvas->canvasLayer() : nullptr;
    if (!layer)
        return DataResult::failure(genericDescription(ImageEditorViewModelError::cantGetCanvasViewLayer));
    // An image rendered now would show the addresses the button says are hidden.
    if (redactionPending())
        return DataResult::failure(Strings::text(QStringLiteral("ime_error_emailsStillBeingRecognized")));
    // Must come before the rendering, which would otherwise miss the text being typed and include
    // the selection marks.
    m_canvas->deselectAnnotations();
    // Addresses may still be stored while redaction is off; in that case the renderer gets an
    // empty list and hides none.
    const QList<RecognizedEmail> emails =
        m_redactEmailsEnabled.value() ? m_recognizedEmails.value().value_or(QList<RecognizedEmail>()) : QList<RecognizedEmail>();
    ImageCanvasRenderer::DataResult rendered =
        ImageCanvasRenderer::render(*layer, m_imagesStorage.currentImage(), imageDPI(), emails);
    if (!rendered)
        return DataResult::failure(localizedDescription(rendered.error()));
    return DataResult::success(std::move(rendered).value());
}

// Renders and reports in one go. The PNG is returned for callers that need it afterwards, as
// copyText does; none means that an alert has been shown.
std::optional<QByteArray> ImageEditorViewModel::generateOutput(ImageEditorOutputTrigger trigger, bool upload)
{
    Result<QByteArray, QString> data = renderedImageData();
    if (!data) {
        m_alerts->showError(data.error());
        return std::nullopt;
    }
    if (!reportOutput(data.value(), trigger, upload))
        return std::nullopt;
    return std::move(data).value();
}

bool ImageEditorViewModel::reportOutput(const QByteArray& pngData, ImageEditorOutputTrigger trigger, bool upload)
{
    if (!m_analyticsSource) {
        m_alerts->showError(genericDescription(ImageEditorViewModelError::cantGetAnalyticsData));
        return false;
    }
    if (!m_canvas) {
        m_alerts->showError(genericDescription(ImageEditorViewModelError::cantGetCanvasData));
        return false;
    }
    ImageEditorOutputContext context;
    // Reading the properties resets the undo and redo marks, so it waits until the checks above
    // have passed.
    context.properties = m_analyticsSource->analyticsProperties();
    const std::optional<QList<RecognizedEmail>> emails = m_recognizedEmails.value();
    // A rotation counts as a change through updatedImage and a filter through imageWithFilters,
    // even when there are no annotations.
    context.changed = m_canvas->containsAnnotations() || m_imagesStorage.updatedImage
                      || m_imagesStorage.imageWithFilters || (emails && !emails->isEmpty());
    context.mode = m_mode;
    context.scaled = m_options.scale.has_value();
    ImageEditorOutputWriter::OutputResult written = m_outputWriter->write(pngData, trigger, upload, context);
    if (!written) {
        m_alerts->showError(written.error());
        return true;
    }
    // The receiver may close the editor in response, so the steps after a report have to allow for
    // that.
    report(ImageEditorOutputResult::outputGenerated(std::move(written).value()));
    return true;
}

void ImageEditorViewModel::report(const ImageEditorOutputResult& result)
{
    if (m_resultCallback)
        m_resultCallback(result);
}

void ImageEditorViewModel::closeWithoutGenerating()
{
    report(ImageEditorOutputResult::closedWithoutGeneration());
}

// Unlike closeWithoutGenerating, this produces an output first; the callback hears of it only when
// the writing succeeds.
void ImageEditorViewModel::closeFromContextMenu()
{
    generateOutput(ImageEditorOutputTrigger::contextMenu, false);
}

void ImageEditorViewModel::closeWithShortcut()
{
    generateOutput(ImageEditorOutputTrigger::shortcut, false);
}

void ImageEditorViewModel::closeAndUploadWithShortcut()
{
    generateOutput(ImageEditorOutputTrigger::shortcut, true);
}

void ImageEditorViewModel::createLink()
{
    generateOutput(ImageEditorOutputTrigger::shareService, true);
}

void ImageEditorViewModel::copyToClipboard(bool fromShortcut)
{
    Result<QByteArray, QString> data = renderedImageData();
    if (!data) {
        m_alerts->showError(data.error());
        return;
    }
    // The clipboard takes a picture, not PNG bytes, so the rendered data is decoded again. The
    // copy thus shows the same annotations and hidden addresses as a written output.
    const QImage image = imageFromPNG(data.value());
    if (image.isNull()) {
        m_alerts->showError(genericDescription(ImageEditorViewModelError::cantGetNSImageFromImageData));
        return;
    }
    const auto trigger = fromShortcut ? ImageEditorOutputTrigger::shortcut : ImageEditorOutputTrigger::shareService;
    // The output is reported only once the copy has succeeded. The PNG goes into the callback,
    // because this method may have returned by then.
    m_pasteboard->copy(image, [this, alive = std::weak_ptr<bool>(m_alive), pngData = std::move(data).value(),
                               trigger](bool copied) {
        if (!alive.lock())
            return;
        if (!copied) {
            m_alerts->showError(genericDescription(ImageEditorViewModelError::errorCopyingToPasteboard));
            return;
        }
        reportOutput(pngData, trigger, false);
    });
}

// Makes a normal output first and then reads the text from that same PNG, so addresses hidden in
// the output are hidden from the text recognition too.
void ImageEditorViewModel::copyText(bool fromShortcut)
{
    const auto trigger = fromShortcut ? ImageEditorOutputTrigger::shortcut : ImageEditorOutputTrigger::shareService;
    // A failed output has shown its alert already.
    const std::optional<QByteArray> data = generateOutput(trigger, false);
    if (!data)
        return;
    const QImage image = imageFromPNG(*data);
    if (image.isNull()) {
        m_alerts->showError(genericDescription(ImageEditorViewModelError::cantGetNSImageFromImageData));
        return;
    }
    // Started while the manager is still a member; it is then handed over to finish by itself, and
    // a fresh one takes its place for the next call.
    m_textRecognizerManager->recognizeText(image);
    // The output has closed the editor: the text is read and copied all the same.
    TextRecognitionFlowManager::finishAfterOwnerGoes(
        std::exchange(m_textRecognizerManager, std::make_unique<TextRecognitionFlowManager>()));
}

void ImageEditorViewModel::imageEditorBarDidPressClose()
{
    report(ImageEditorOutputResult::closedWithoutGeneration());
}

void ImageEditorViewModel::imageEditorBarStartDrag(QWidget* source)
{
    Result<QByteArray, QString> data = renderedImageData();
    if (!data) {
        m_alerts->showError(data.error());
        return;
    }
    // Passed anew at each drag, so the drag manager works with the canvas of the moment.
    m_dragManager->setCanvas(m_canvas);
    const QSize pixels = m_imagesStorage.currentImage().size();
    // The drag expects points: 800 x 600 pixels on a screen of ratio 2 make 400 x 300. Without a
    // source widget, pixels count as points.
    const qreal ratio = source ? source->devicePixelRatioF() : 1;
    m_dragManager->beginDrag(source, data.value(), QSizeF(pixels) / ratio,
                             [this, alive = std::weak_ptr<bool>(m_alive)](const Result<void, QString>& dropped) {
                                 if (!alive.lock())
                                     return;
                                 if (!dropped) {
                                     m_alerts->showError(dropped.error());
                                     return;
                                 }
                                 // The receiver already has the picture, so the editor closes
                                 // without producing a second output.
                                 report(ImageEditorOutputResult::closedWithoutGeneration());
                             });
}

void ImageEditorViewModel::imageEditorBarDidPressCrop()
{
    // One editing scene at a time: while the crop or the resize settings are shown, the press is
    // ignored.
    if (m_canvas && !m_canvas->isEditingSceneActive())
        m_canvas->presentCropScene();
}

void ImageEditorViewModel::imageEditorBarDidPressResize()
{
    if (m_canvas && !m_canvas->isEditingSceneActive())
        m_canvas->presentResizeScene();
}

void ImageEditorViewModel::imageEditorBarDidPressRotateLeft()
{
    // Positive degrees turn left, negative ones right.
    if (m_canvas && !m_canvas->isEditingSceneActive())
        rotateImage(90);
}

void ImageEditorViewModel::imageEditorBarDidPressRotateRight()
{
    if (m_canvas && !m_canvas->isEditingSceneActive())
        rotateImage(-90);
}

// Needs a canvas, which rotateImage has checked. Calls `confirmed` at once when nothing drawn or
// hidden would be merged into the picture, else only after the first button is pressed.
void ImageEditorViewModel::confirmRotation(const std::function<void()>& confirmed) const
{
    const bool annotations = m_canvas->containsAnnotations();
    // Looks at the rectangles being hidden, not at the addresses found: with redaction off there
    // are none to ask about.
    const std::optional<QList<QRectF>> hidden = m_rectanglesToHide.value();
    const bool redactions = hidden && !hidden->isEmpty();
    if (!annotations && !redactions)
        return confirmed();
    // The title names what would be merged: annotations and addresses, only annotations, or only
    // addresses.
    const QString what = annotations && redactions ? QStringLiteral("rotation_annotations_emails_title")
                         : annotations             ? QStringLiteral("rotation_annotation_title")
                                                   : QStringLiteral("rotation_obfuscated_emails_title");
    // The editor waits for the answer: what is drawn meanwhile would become
    // pixels unasked.
    m_alerts->showSheet(m_canvas->canvasWindow(),
                        Strings::text(QStringLiteral("rotation_message_text_title")).arg(Strings::text(what)),
                        Strings::text(QStringLiteral("rotation_message_informative_text")),
                        Strings::text(QStringLiteral("rotation_message_first_button_title")),
                        Strings::text(QStringLiteral("rotation_message_second_button_title")),
                        [confirmed](AlertResponse answer) {
                            // Other answers change nothing, so the image stays as it is.
                            if (answer == AlertResponse::firstButton)
                                confirmed();
                        });
}

void ImageEditorViewModel::rotateImage(qreal degrees)
{
    if (!m_canvas)
        return;
    confirmRotation([this, alive = std::weak_ptr<bool>(m_alive), degrees] {
        // The answer may come much later, so both the view model and the canvas are checked again.
        if (alive.lock() && m_canvas)
            rotateRendered(degrees);
    });
}

// Rotates the picture as rendered, with filter, annotations and hidden addresses drawn in, and
// makes the result the new base. Nothing is changed until the rotation has succeeded.
void ImageEditorViewModel::rotateRendered(qreal degrees)
{
    const QImage rendered = renderedImage();
    // renderedImage has shown the alert already.
    if (rendered.isNull())
        return;
    const std::optional<QImage> rotated = RotateProcessor().rotate(rendered, degrees);
    if (!rotated) {
        m_alerts->showError(QStringLiteral("Can't rotate image"));
        return;
    }
    // The annotations and the hidden addresses are part of the image now.
    m_redactEmailsEnabled.send(false);
    // Redaction is off by now, so clearing the addresses publishes no rectangles.
    m_recognizedEmails.send(std::nullopt);
    // The filter's effect is in the rotated pixels. Its own image has to go, or currentImage()
    // would prefer it to the rotated one.
    m_imagesStorage.imageWithFilters.reset();
    m_imagesStorage.updatedImage = *rotated;
    showImage(*rotated);
    // Set before the menu's value is sent, so that filterChanged finds the two equal and neither
    // asks nor replaces the image.
    m_appliedFilter = SelectorFilterValue::originalImage();
    m_filtersManager.selectorValue().send(SelectorFilterValue::originalImage());
}

// A null image means failure and that the alert has been shown; callers need only stop.
QImage ImageEditorViewModel::renderedImage()
{
    Result<QByteArray, QString> data = renderedImageData();
    if (!data) {
        m_alerts->showError(data.error());
        return {};
    }
    const QImage image = imageFromPNG(data.value());
    if (image.isNull())
        m_alerts->showError(genericDescription(ImageEditorViewModelError::cantGetNSImageFromImageData));
    return image;
}

// The scene gets the picture with its annotations drawn in; after a failed rendering it isn't
// called.
void ImageEditorViewModel::provideRenderedImage(ResizeScene& scene, double width, double height)
{
    const QImage image = renderedImage();
    if (!image.isNull())
        scene.resize(image, width, height);
}

QSize ImageEditorViewModel::imagePixelSize() const
{
    const QImage& image = m_imagesStorage.currentImage();
    // The size of the image shown, filter or rotation included, and 0 x 0 when there is none.
    return image.isNull() ? QSize(0, 0) : image.size();
}

// Passes the crop on without touching the stored image; without a delegate the result is dropped.
void ImageEditorViewModel::forwardCroppedImage(const QImage& image, QWidget* window, const QRect& rect)
{
    if (m_delegate)
        m_delegate->imageEditorDidCropImage(image, window, rect);
}

void ImageEditorViewModel::forwardResizedImage(const QImage& image, QWidget* window, const QSize& size)
{
    if (m_delegate)
        m_delegate->imageEditorDidResizeImage(image, window, size);
}

} // namespace orvel
