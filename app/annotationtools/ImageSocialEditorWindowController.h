#pragma once

#include "app/controls/MiniaturizableWindowController.h"

#include <QImage>
#include <QWidget>

#include <optional>

namespace orvel {

// What the social image editor starts with; no image opens an empty editor.
struct ImageSocialEditorInputParts {
    std::optional<QImage> inputImageSource;
};

// The window of the social image editor ("Pictures decorator"), which puts a
// picture on a decorated background. Until the editor lands, the window says
// so. Deletes itself when closed.
class ImageSocialEditorWindowController final : public QWidget, public MiniaturizableWindowController {
    Q_OBJECT

public:
    static constexpr QSize contentSize{700, 800};

    explicit ImageSocialEditorWindowController(const ImageSocialEditorInputParts& inputParts);

    QWidget* window() override { return this; }
};

} // namespace orvel
