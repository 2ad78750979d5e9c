/*
 * Joins the sliders, the canvas, two buttons and a preview window to the view model's subjects.
 * Image, caption and setting changes arrive through the sinks made in makeBindings; slider moves
 * and button presses go the other way, into the subjects or into loadImage and saveImage. A slider
 * move therefore reaches the canvas by way of the view model, not directly. An image that arrives
 * before the first showEvent is held back by m_viewIsReadyForLayout and placed then.
 */
#include "app/annotationtools/socialeditor/ImageSocialEditorViewController.h"

#include "app/annotationtools/socialeditor/CustomSliderView.h"
#include "app/annotationtools/socialeditor/ImageSocialControlsView.h"
#include "app/annotationtools/socialeditor/ImageSocialEditorCanvasView.h"
#include "app/annotationtools/socialeditor/ImageSocialEditorViewModel.h"
#include "app/annotationtools/socialeditor/QuickImagePreviewController.h"
#include "app/annotationtools/socialeditor/QuickImagePreviewWindowController.h"
#include "OrvelShared/foundation/strings/Strings.h"

#include "OrvelUI/controls/ControlFactory.h"
#include "OrvelUI/controls/StackView.h"

#include <QFileDialog>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include <cmath>

namespace orvel {

namespace {

QString titleWithColon(const char* key)
{
    return Strings::text(QString::fromLatin1(key)) + QLatin1Char(':');
}

// The setting's value at the slider position, in place.
void moveSetting(const ImageSocialEditorViewModel::OptionalSliderSubject& subject, double position)
{
    if (!subject.value())
        return;
    // Rounds down to a whole value: position 0.5 with a maxValue of 125 gives 62.5, stored as 62.
    // The check above is needed because the lambda dereferences the optional, which is empty until
    // an image is loaded.
    subject.mutate([position](std::optional<SliderSetting>& setting) {
        setting->currentValue = int(std::floor(position * setting->maxValue));
    });
}

} // namespace

// Members are initialized in the order the header declares them, so both buttons exist when
// m_buttonsView takes them. makeBindings comes last but one, since its sinks use the label, the
// save button and the canvas.
ImageSocialEditorViewController::ImageSocialEditorViewController(std::shared_ptr<ImageSocialEditorViewModel> viewModel,
                                                                 QWidget* parent)
    : QWidget(parent)
    , m_viewModel(std::move(viewModel))
    , m_controlsView(new ImageSocialControlsView(this))
    , m_imageSizeLabel(labelTextField(titleWithColon("filter_vc_image_size"), this))
    , m_openImageButton(new QPushButton(titleWithColon("filter_vc_open_image")))
    , m_saveUpdatedImageButton(new QPushButton(titleWithColon("filter_vc_save_image")))
    , m_buttonsView(StackView::vertical(15, {m_openImageButton, m_saveUpdatedImageButton}, this))
    , m_canvasView(new ImageSocialEditorCanvasView(this))
{
    resize(contentSize);
    m_canvasView->setFixedSize(canvasSize);
    connect(m_openImageButton, &QPushButton::clicked, this, &ImageSocialEditorViewController::openImagePressed);
    connect(m_saveUpdatedImageButton, &QPushButton::clicked, this, &ImageSocialEditorViewController::saveImagePressed);
    makeBindings();
    m_canvasView->setDelegate(this);
}

// The QPointer is null if the preview window is already gone, and deleting null does nothing.
ImageSocialEditorViewController::~ImageSocialEditorViewController()
{
    // The preview lives as long as the editor.
    delete m_renderedImageWindowController;
}

void ImageSocialEditorViewController::resizeEvent(QResizeEvent*)
{
    layOut();
}

// Places everything by hand from the current size. At 700 x 800 the canvas starts at (100, 150),
// the label's last row is 139, leaving 10 free rows above the canvas, and the buttons end at row
// 789, 10 above the lower edge. The label is positioned from the canvas, so the canvas comes
// first.
void ImageSocialEditorViewController::layOut()
{
    m_controlsView->setGeometry(0, 0, width(), 100);
    QRect canvas(QPoint(), canvasSize);
    canvas.moveCenter(rect().center());
    m_canvasView->setGeometry(canvas);
    m_imageSizeLabel->adjustSize();
    QRect label(QPoint(), m_imageSizeLabel->size());
    label.moveCenter(QPoint(canvas.center().x(), 0));
    // QRect's bottom is its last row, one above its edge.
    label.moveBottom(canvas.top() - 10 - 1);
    m_imageSizeLabel->setGeometry(label);
    QRect buttons(QPoint(), m_buttonsView->sizeHint());
    buttons.moveCenter(QPoint(rect().center().x(), 0));
    buttons.moveBottom(height() - 10 - 1);
    m_buttonsView->setGeometry(buttons);
}

void ImageSocialEditorViewController::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Images are placed once the view has its final size.
    if (m_viewIsReadyForLayout)
        return;
    // From here on the image sink places images itself. One that arrived earlier was skipped there
    // and is fetched from the subject below.
    m_viewIsReadyForLayout = true;
    if (const std::optional<QImage> image = m_viewModel->currentImageDataSubject().value())
        m_canvasView->setImage(*image);
}

void ImageSocialEditorViewController::makeBindings()
{
    const ImageSocialEditorViewModel& viewModel = *m_viewModel;
    const QPointer<ImageSocialEditorViewController> weakSelf(this);
    m_cancellables.push_back(viewModel.errorSubject().publisher().receiveOnMain().sink([weakSelf](const ErrorValue& error) {
        if (weakSelf)
            weakSelf->presentError(error.description);
    }));
    m_cancellables.push_back(
        viewModel.currentImageDataSubject().publisher().receiveOnMain().sink([weakSelf](const std::optional<QImage>& image) {
            if (!weakSelf)
                return;
            weakSelf->m_saveUpdatedImageButton->setEnabled(image.has_value());
            if (image && weakSelf->m_viewIsReadyForLayout)
                weakSelf->m_canvasView->setImage(*image);
        }));
    m_cancellables.push_back(
        viewModel.imageSizeStringSubject().publisher().receiveOnMain().sink([weakSelf](const std::optional<QString>& caption) {
            if (!weakSelf)
                return;
            weakSelf->m_imageSizeLabel->setHidden(!caption);
            weakSelf->m_imageSizeLabel->setText(caption.value_or(QString()));
            // The new text changes the label's width, so it has to be measured and centred again.
            weakSelf->layOut();
        }));
    // Each slider forms a loop: its callback writes the position into the subject, and the sink in
    // bindSlider shows the resulting whole value on the slider, its text field and the canvas.
    bindSlider(m_controlsView->cornerRadiusSliderView(), viewModel.cornerRadiusSubject().publisher(),
               &ImageSocialEditorCanvasView::setCornerRadius,
               [subject = viewModel.cornerRadiusSubject()](double position) { moveSetting(subject, position); });
    bindSlider(m_controlsView->paddingSliderView(), viewModel.paddingSubject().publisher(),
               &ImageSocialEditorCanvasView::setPadding,
               [subject = viewModel.paddingSubject()](double position) { moveSetting(subject, position); });
    // The shadow has a value even without an image; it is wrapped in an optional just to fit
    // bindSlider, so its slider stays visible. moveSetting takes a subject of optionals, hence the
    // same rounding written out here.
    bindSlider(m_controlsView->shadowSliderView(),
               viewModel.shadowSubject().publisher().map([](const SliderSetting& shadow) { return std::optional(shadow); }),
               &ImageSocialEditorCanvasView::setShadowPercent, [subject = viewModel.shadowSubject()](double position) {
                   subject.mutate([position](SliderSetting& shadow) {
                       shadow.currentValue = int(std::floor(position * shadow.maxValue));
                   });
               });
    m_cancellables.push_back(viewModel.renderedImageUpdated().publisher().receiveOnMain().sink([weakSelf](const QImage& image) {
        if (weakSelf)
            weakSelf->showRenderedImage(image);
    }));
}

void ImageSocialEditorViewController::bindSlider(CustomSliderView* sliderView,
                                                 const Publisher<std::optional<SliderSetting>>& setting,
                                                 void (ImageSocialEditorCanvasView::*apply)(int),
                                                 std::function<void(double)> moved)
{
    const QPointer<ImageSocialEditorViewController> weakSelf(this);
    m_cancellables.push_back(setting.receiveOnMain().sink([weakSelf, sliderView, apply](const std::optional<SliderSetting>& value) {
        if (!weakSelf)
            return;
        sliderView->setHidden(!value);
        if (!value)
            return;
        // The inverse of moveSetting: 30 of 120 puts the slider at 0.25. The corner radius has a
        // maxValue of 0 when the image's shorter side is below 2 points, and the check avoids
        // dividing by it.
        sliderView->setValue(value->maxValue > 0 ? double(value->currentValue) / value->maxValue : 0);
        sliderView->valueTextField()->setText(QString::number(value->currentValue));
        (weakSelf->m_canvasView->*apply)(value->currentValue);
    }));
    m_cancellables.push_back(sliderView->sliderValueChangedPublisher().sink(std::move(moved)));
}

void ImageSocialEditorViewController::openImagePressed()
{
    // The dialog is on the heap and deletes itself when closed, because open returns at once.
    // Cancelling emits no fileSelected, so the current image stays.
    auto* dialog = new QFileDialog(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setMimeTypeFilters({QStringLiteral("image/png"), QStringLiteral("image/jpeg")});
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString& path) {
        m_viewModel->loadImage(QUrl::fromLocalFile(path), [errors = m_viewModel->errorSubject()](const std::optional<ErrorValue>& failure) {
            if (failure)
                errors.send(*failure);
        });
    });
    dialog->open();
}

void ImageSocialEditorViewController::saveImagePressed()
{
    m_viewModel->saveImage();
}

// Returning true means the file was accepted, not that it is loaded: canRead is a quick test, and
// the decoding happens later on the view model's queue.
bool ImageSocialEditorViewController::canvasViewDidReceiveFileURL(ImageSocialEditorCanvasView*, const QUrl& fileURL)
{
    if (!fileURL.isLocalFile() || !QImageReader(fileURL.toLocalFile()).canRead())
        return false;
    // A file that only looked like an image fails quietly, keeping the image shown.
    m_viewModel->loadImage(fileURL, [](const std::optional<ErrorValue>&) {});
    return true;
}

// The interface demands an override, but nothing here depends on the moment an image is placed.
void ImageSocialEditorViewController::canvasViewDidPlaceImage(ImageSocialEditorCanvasView*)
{
}

void ImageSocialEditorViewController::presentError(const QString& description)
{
    // Shown with open, which does not block, so the sink that reported the error returns while the
    // box is still up.
    auto* alert = new QMessageBox(QMessageBox::Warning, windowTitle(), description, QMessageBox::Ok, this);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->open();
}

void ImageSocialEditorViewController::showRenderedImage(const QImage& image)
{
    // Later saves reuse the window. The QPointer is null before the first save and after the
    // window was destroyed; then a new one is made below.
    if (m_renderedImageWindowController) {
        QuickImagePreviewController* preview = m_renderedImageWindowController->contentViewController();
        preview->setImageToDisplay(image);
        preview->canvasView()->setImage(image);
        // A preview closed by the person comes back, without jumping in front otherwise.
        if (!m_renderedImageWindowController->isVisible())
            m_renderedImageWindowController->showWindow(MiniaturizableWindowController::WindowLevel::normal, std::nullopt);
        return;
    }
    m_renderedImageWindowController = QuickImagePreviewAssembler::assemble(image);
    m_renderedImageWindowController->showWindow(MiniaturizableWindowController::WindowLevel::normal, std::nullopt);
}

} // namespace orvel
