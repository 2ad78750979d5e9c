#pragma once

#include "app/controls/MiniaturizableWindowController.h"

#include <QImage>
#include <QWidget>

namespace orvel {

class QuickImagePreviewController;

// The window that shows the image the social image editor saved last.
class QuickImagePreviewWindowController final : public QWidget, public MiniaturizableWindowController {
    Q_OBJECT

public:
    explicit QuickImagePreviewWindowController(QuickImagePreviewController* contentViewController);

    QWidget* window() override { return this; }
    QuickImagePreviewController* contentViewController() const { return m_contentViewController; }

private:
    QuickImagePreviewController* m_contentViewController;
};

// Builds the preview window of an image, not yet shown.
class QuickImagePreviewAssembler {
public:
    static QuickImagePreviewWindowController* assemble(const QImage& image);
};

} // namespace orvel
