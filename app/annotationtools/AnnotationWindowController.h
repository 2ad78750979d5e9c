#pragma once

#include "app/annotationtools/AnnotationViewController.h"
#include "app/annotationtools/AnnotationViewControllerDelegate.h"
#include "app/core/utilities/WeakDelegate.h"
#include "app/core/settings/SettingsTypes.h"

#include <QAction>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

namespace orvel {

// The borderless window that lies exactly over the selection and holds the
// annotation layer with a canvas of its own (its own annotations and undo
// history). Only what the layer paints belongs to the window, so it never
// darkens the selection; while no tool is in use it lets every click through
// to the selection overlay below. Main thread.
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

    // The tool, passed on to the layer at once.
    const std::optional<AnnotationMode>& annotationMode() const { return m_annotationMode; }
    void setAnnotationMode(const std::optional<AnnotationMode>& mode);

    // The window's own commands, as actions on the window named after them:
    // "drawArrow", "drawRectangle", "drawWithPen", "addText" and
    // "drawCredentials" pick their tool, "share" runs share().
    QAction* windowAction(const QString& name) const;
    // Hands the selection to the delegate's sharing.
    void share();

    // Whether clicks go through the window to what lies below. Once prepared
    // for a recording they always do.
    bool ignoresMouseEvents() const;
    void setIgnoresMouseEvents(bool ignores);

    // A countdown or a recording begins: the annotations stay as they are
    // and only they are shown, clicks go through the window for good, the
    // keys are dropped and the undo and redo control hides.
    void prepareForScreencast();
    bool isPreparedForScreencast() const { return m_isPreparedForScreencast; }

private:
    AnnotationWindowController();
    void addWindowAction(const QString& name, std::function<void()> run);

    WeakDelegate<AnnotationWindowControllerDelegate> m_delegate;
    AnnotationViewController* m_content;
    QPointer<QWidget> m_window;
    std::optional<AnnotationMode> m_annotationMode;
    bool m_isPreparedForScreencast = false;
};

} // namespace orvel
