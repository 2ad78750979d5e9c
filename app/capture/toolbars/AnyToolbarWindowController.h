#pragma once

#include "app/capture/toolbars/AnyToolbarViewController.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace orvel {

// A capture toolbar's window: a satellite window (frameless, above the other
// windows, out of the taskbar) that fills with the toolbar and is cut to its
// painted controls when no compositor blends it. Not shown at first; closed
// with its controller.
class AnyToolbarWindowController : public QObject {
    Q_OBJECT

public:
    ~AnyToolbarWindowController() override;

    QWidget* window() const { return m_window; }
    // The toolbar as it was made, for the next capture.
    void clearForNextCapture();

protected:
    // The title names the window for programs that read the window list.
    AnyToolbarWindowController(AnyToolbarViewController* content, const QString& title);

    AnyToolbarViewController* content() const { return m_content; }

private:
    QPointer<AnyToolbarViewController> m_content;
    QPointer<QWidget> m_window;
};

} // namespace orvel
