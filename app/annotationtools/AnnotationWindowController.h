#pragma once

#include "app/annotationtools/AnnotationViewController.h"
#include "app/annotationtools/AnnotationViewControllerDelegate.h"
#include "app/core/utilities/WeakDelegate.h"
#include "app/core/settings/SettingsTypes.h"

#include <QObject>
#include <QPointer>

#include <memory>
#include <optional>

namespace orvel {

// The borderless window that lies exactly over the selection and holds the
// annotation layer. Only what the layer paints belongs to the window, so it
// never darkens the selection; while no tool is in use it lets every click
// through to the selection overlay below. Main thread.
class AnnotationWindowController final : public QObject {
    Q_OBJECT

public:
    static std::unique_ptr<AnnotationWindowController> makeAnnotationWindowController();
    ~AnnotationWindowController() override;

    template<class Delegate>
    void setDelegate(Delegate* delegate) { m_delegate.set(delegate); }
    AnnotationWindowControllerDelegate* delegate() const { return m_delegate.get(); }

    QWidget* window() const { return m_window; }
    AnnotationViewController* contentViewController() const { return m_content; }

    const std::optional<AnnotationMode>& annotationMode() const { return m_annotationMode; }
    void setAnnotationMode(const std::optional<AnnotationMode>& mode) { m_annotationMode = mode; }
    // Passes the mode on to the layer.
    void applyAnnotationMode();

    // Whether clicks go through the window to what lies below.
    bool ignoresMouseEvents() const;
    void setIgnoresMouseEvents(bool ignores);

private:
    AnnotationWindowController();

    WeakDelegate<AnnotationWindowControllerDelegate> m_delegate;
    AnnotationViewController* m_content;
    QPointer<QWidget> m_window;
    std::optional<AnnotationMode> m_annotationMode;
};

} // namespace orvel
