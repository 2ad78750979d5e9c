#pragma once

#include <QImage>
#include <QWidget>

namespace orvel {

class ImageSocialEditorCanvasView;

// The content of the preview window: the social image editor's canvas with
// the image just saved, and nothing else. The canvas takes no drops.
class QuickImagePreviewController final : public QWidget {
    Q_OBJECT

public:
    static constexpr QSize contentSize{700, 800};
    static constexpr QSize canvasSize{500, 500};

    explicit QuickImagePreviewController(QWidget* parent = nullptr);

    // Shown whenever the view appears.
    void setImageToDisplay(const QImage& image) { m_imageToDisplay = image; }

    ImageSocialEditorCanvasView* canvasView() const { return m_canvasView; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QImage m_imageToDisplay;
    ImageSocialEditorCanvasView* m_canvasView;
};

} // namespace orvel
