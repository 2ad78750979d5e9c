#pragma once

#include "app/capture/OCRToolbarViewController.h"

#include <QWidget>

#include <memory>

namespace orvel {

// The borderless window of the recognise-text button, which the capture scene
// places in the bottom-right corner inside the selection. Main thread.
class OCRToolbarWindowController {
public:
    static constexpr QSize kWindowSize{OCRToolbarViewController::kButtonSide, OCRToolbarViewController::kButtonSide};

    // The window is not shown yet.
    static std::unique_ptr<OCRToolbarWindowController> make();

    QWidget* window() const { return m_window.get(); }
    OCRToolbarViewController* contentViewController() const { return m_contentViewController; }

    // Hides or shows the button; the window itself stays.
    void setOCRButtonVisible(bool visible);

private:
    static QRegion buttonRegion();

    OCRToolbarWindowController();

    std::unique_ptr<QWidget> m_window;
    OCRToolbarViewController* m_contentViewController;
};

} // namespace orvel
