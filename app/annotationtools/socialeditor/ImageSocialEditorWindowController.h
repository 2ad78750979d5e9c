#pragma once

#include "app/annotationtools/socialeditor/ImageSocialEditorInputParts.h"
#include "app/controls/MiniaturizableWindowController.h"

#include <QWidget>

namespace orvel {

class ImageSocialEditorViewController;

// The window of the social image editor, "Pictures decorator", which pads,
// rounds and shadows a picture and saves it into the library. Deletes itself,
// and its content, when closed.
class ImageSocialEditorWindowController final : public QWidget, public MiniaturizableWindowController {
    Q_OBJECT

public:
    static constexpr QSize contentSize{700, 800};

    explicit ImageSocialEditorWindowController(ImageSocialEditorViewController* contentViewController);

    QWidget* window() override { return this; }
    ImageSocialEditorViewController* contentViewController() const { return m_contentViewController; }

private:
    ImageSocialEditorViewController* m_contentViewController;
};

// Builds the editor's window with its view model and views, not yet shown.
class ImageSocialEditorAssembler {
public:
    static ImageSocialEditorWindowController* assemble(const ImageSocialEditorInputParts& inputParts);
};

} // namespace orvel
