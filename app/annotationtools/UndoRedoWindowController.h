#pragma once

#include "app/core/utilities/WeakDelegate.h"

#include <QAbstractButton>
#include <QObject>
#include <QPointer>
#include <QRegion>
#include <QWidget>

#include <memory>

namespace orvel {

// Where the undo and redo buttons send their presses: the annotation layer.
class UndoRedoViewControllerDelegate {
public:
    virtual ~UndoRedoViewControllerDelegate() = default;

    virtual void undo() = 0;
    virtual void redo() = 0;
};

// One of the two round-cornered buttons: shown, on its plate with a shadow,
// only while its step is possible; a disabled button is neither painted nor
// clickable.
class UndoRedoButton final : public QAbstractButton {
    Q_OBJECT

public:
    static UndoRedoButton* makeUndo(QWidget* parent);
    static UndoRedoButton* makeRedo(QWidget* parent);

    explicit UndoRedoButton(const QString& glyph, QWidget* parent = nullptr);

    // Sends the clicks to the delegate's step while there is a delegate.
    void sendClicks(const WeakDelegate<UndoRedoViewControllerDelegate>& delegate,
                    void (UndoRedoViewControllerDelegate::*step)());

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The undo and redo buttons beside the selection, each shown only while the
// canvas can take that step. Main thread.
class UndoRedoViewController final : public QWidget {
    Q_OBJECT

public:
    static constexpr QSize viewSize{80, 40};
    // The buttons keep to the window's left part; the rest is cut away with
    // whatever the buttons do not paint.
    static constexpr int sizeControlOverlap = 24;
    static QRect plateRect(const QSize& size) { return QRect(0, 0, size.width() - sizeControlOverlap, size.height()); }

    explicit UndoRedoViewController(QWidget* parent = nullptr);

    template<class Delegate>
    void setDelegate(Delegate* delegate) { m_delegate.set(delegate); }
    UndoRedoViewControllerDelegate* delegate() const { return m_delegate.get(); }
    // Whether the canvas can take the step.
    void setUndoEnabled(bool enabled);
    void setRedoEnabled(bool enabled);

    bool isHidden() const { return m_isHidden; }
    void setHidden(bool hidden) { m_isHidden = hidden; }
    // Shows or hides the view, and with it both buttons, as isHidden() says.
    void applyHiddenState();
    // Where the view paints: the buttons shown.
    QRegion paintedRegion() const;
    // As made: shown, with neither step possible.
    void clearForNextCapture();

    UndoRedoButton* undoButton() const { return m_undoButton; }
    UndoRedoButton* redoButton() const { return m_redoButton; }

private:
    // Each button shows while it is enabled and the view is not hidden.
    void updateButtons();

    WeakDelegate<UndoRedoViewControllerDelegate> m_delegate;
    bool m_isHidden = false;
    UndoRedoButton* m_undoButton;
    UndoRedoButton* m_redoButton;
};

// The undo and redo buttons side by side in a view of their own, as the
// image editor shows them; each shows only while its step is possible.
class UndoRedoButtonsView final : public QWidget {
    Q_OBJECT

public:
    static constexpr QSize viewSize{100, 50};
    static constexpr int spacing = 7;

    explicit UndoRedoButtonsView(QWidget* parent = nullptr);

    template<class Delegate>
    void setDelegate(Delegate* delegate) { m_delegate.set(delegate); }
    UndoRedoViewControllerDelegate* delegate() const { return m_delegate.get(); }

    UndoRedoButton* undoButton() const { return m_undoButton; }
    UndoRedoButton* redoButton() const { return m_redoButton; }
    void updateButtons(bool canUndo, bool canRedo);

    QSize sizeHint() const override { return viewSize; }

private:
    WeakDelegate<UndoRedoViewControllerDelegate> m_delegate;
    UndoRedoButton* m_undoButton;
    UndoRedoButton* m_redoButton;
};

// The undo/redo window, made by make() and not shown yet.
class UndoRedoWindowController final : public QObject {
    Q_OBJECT

public:
    static std::unique_ptr<UndoRedoWindowController> make();
    ~UndoRedoWindowController() override;

    QWidget* window() const { return m_window; }
    UndoRedoViewController* contentViewController() const { return m_content; }
    void clearForNextCapture() { m_content->clearForNextCapture(); }

private:
    UndoRedoWindowController();

    UndoRedoViewController* m_content;
    QPointer<QWidget> m_window;
};

} // namespace orvel
