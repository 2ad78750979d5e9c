#pragma once

#include "app/annotationtools/socialeditor/ImageSocialEditorInputParts.h"
#include "app/controls/MiniaturizableWindowController.h"

#include <QWidget>

class QScrollArea;

namespace orvel {

class ImageSocialEditorViewController;

// The window of the social image editor, "Pictures decorator", which pads,
// rounds and shadows a picture and saves it into the library. It is as
// large as its content as far as its screen's available area has room for
// it with the window's frame, and opens whole on that area; on a smaller
// screen the content scrolls. Escape and Ctrl+W close it. Deletes itself,
// and its content, when closed.
class ImageSocialEditorWindowController final : public QWidget, public MiniaturizableWindowController {
    Q_OBJECT

public:
    static constexpr QSize contentSize{700, 800};

    explicit ImageSocialEditorWindowController(ImageSocialEditorViewController* contentViewController);

    QWidget* window() override { return this; }
    ImageSocialEditorViewController* contentViewController() const { return m_contentViewController; }

protected:
    void showEvent(QShowEvent* event) override;
    QSize sizeToCentre() override;

private:
    void fitToScreen();

    ImageSocialEditorViewController* m_contentViewController;
    QScrollArea* m_scrollArea;
};

// Builds the editor's window with its view model and views, not yet shown.
class ImageSocialEditorAssembler {
public:
    static ImageSocialEditorWindowController* assemble(const ImageSocialEditorInputParts& inputParts);
};

} // namespace orvel
