#pragma once

#include "app/annotationtools/socialeditor/ImageSocialEditorCanvasViewDelegate.h"
#include "app/annotationtools/socialeditor/QuickImagePreviewWindowController.h"
#include "app/annotationtools/socialeditor/SliderSetting.h"

#include "Platform/reactive/Publisher.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QPushButton;

namespace orvel {

class CustomSliderView;
class ImageSocialControlsView;
class ImageSocialEditorCanvasView;
class ImageSocialEditorViewModel;

// The content of the "Pictures decorator" window: the sliders on top, the
// image size above the canvas, open and save at the bottom. Shows what its
// view model holds, and the saved image in a preview window of its own.
class ImageSocialEditorViewController final : public QWidget, public ImageSocialEditorCanvasViewDelegate {
    Q_OBJECT

public:
    static constexpr QSize contentSize{700, 800};
    static constexpr QSize canvasSize{500, 500};

    explicit ImageSocialEditorViewController(std::shared_ptr<ImageSocialEditorViewModel> viewModel, QWidget* parent = nullptr);
    ~ImageSocialEditorViewController() override;

    ImageSocialEditorViewModel& viewModel() const { return *m_viewModel; }
    ImageSocialControlsView* controlsView() const { return m_controlsView; }
    QLabel* imageSizeLabel() const { return m_imageSizeLabel; }
    QPushButton* openImageButton() const { return m_openImageButton; }
    QPushButton* saveUpdatedImageButton() const { return m_saveUpdatedImageButton; }
    ImageSocialEditorCanvasView* canvasView() const { return m_canvasView; }
    QuickImagePreviewWindowController* renderedImageWindowController() const { return m_renderedImageWindowController; }

    void canvasViewDidPlaceImage(ImageSocialEditorCanvasView* canvasView) override;
    bool canvasViewDidReceiveFileURL(ImageSocialEditorCanvasView* canvasView, const QUrl& fileURL) override;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void layOut();
    void makeBindings();
    // Shows the setting on the slider and the canvas, hiding the slider while
    // there is none; a move of the slider reaches `moved` as a position from 0 to 1.
    void bindSlider(CustomSliderView* sliderView, const Publisher<std::optional<SliderSetting>>& setting,
                    void (ImageSocialEditorCanvasView::*apply)(int), std::function<void(double)> moved);
    void openImagePressed();
    void saveImagePressed();
    void presentError(const QString& description);
    void showRenderedImage(const QImage& image);

    std::shared_ptr<ImageSocialEditorViewModel> m_viewModel;
    std::vector<Cancellable> m_cancellables;
    bool m_viewIsReadyForLayout = false;
    ImageSocialControlsView* m_controlsView;
    QLabel* m_imageSizeLabel;
    QPushButton* m_openImageButton;
    QPushButton* m_saveUpdatedImageButton;
    QWidget* m_buttonsView;
    ImageSocialEditorCanvasView* m_canvasView;
    QPointer<QuickImagePreviewWindowController> m_renderedImageWindowController;
};

} // namespace orvel
