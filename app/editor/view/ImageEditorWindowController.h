#pragma once

#include "app/controls/MiniaturizableWindowController.h"

#include <QObject>
#include <QPointer>

#include <memory>

namespace orvel {

class ImageEditorViewController;
class ImageEditorWindow;

// Owns one editor window and the controller of its content. While the
// canvas's emoji picker is open the editor manager leaves the window's
// activation changes alone (allowBecomeKeyEvents). Main thread.
class ImageEditorWindowController final : public QObject, public MiniaturizableWindowController {
    Q_OBJECT

public:
    // Takes both; the window shows the controller's view.
    ImageEditorWindowController(std::unique_ptr<ImageEditorWindow> window,
                                std::unique_ptr<ImageEditorViewController> contentViewController);
    ~ImageEditorWindowController() override;

    QWidget* window() override;
    ImageEditorWindow* editorWindow() const { return m_window.get(); }
    ImageEditorViewController* editorViewController() const { return m_contentViewController.get(); }

    bool allowBecomeKeyEvents() const { return m_allowBecomeKeyEvents; }
    void setAllowBecomeKeyEvents(bool allow) { m_allowBecomeKeyEvents = allow; }

private:
    // The controller goes first: its view lives in the window.
    std::unique_ptr<ImageEditorWindow> m_window;
    std::unique_ptr<ImageEditorViewController> m_contentViewController;
    bool m_allowBecomeKeyEvents = true;
};

} // namespace orvel
