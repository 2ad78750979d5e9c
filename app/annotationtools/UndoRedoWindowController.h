#pragma once

#include "app/core/utilities/WeakDelegate.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <memory>

class QPushButton;

namespace orvel {

// Where the undo and redo buttons send their presses: the annotation layer.
class UndoRedoViewControllerDelegate {
public:
    virtual ~UndoRedoViewControllerDelegate() = default;

    virtual void undo() = 0;
    virtual void redo() = 0;
};

// The undo and redo buttons in the selection's top right corner. They stay
// disabled until the canvas has something to undo. Main thread.
class UndoRedoViewController final : public QWidget {
    Q_OBJECT

public:
    static constexpr QSize viewSize{80, 40};
    // The size control stands over the window's right part; the buttons and
    // their plate keep to the rest.
    static constexpr int sizeControlOverlap = 24;
    static QRect plateRect(const QSize& size) { return QRect(0, 0, size.width() - sizeControlOverlap, size.height()); }

    explicit UndoRedoViewController(QWidget* parent = nullptr);

    template<class Delegate>
    void setDelegate(Delegate* delegate) { m_delegate.set(delegate); }
    UndoRedoViewControllerDelegate* delegate() const { return m_delegate.get(); }
    // Whether the buttons have something to undo or redo.
    void setUndoRedoEnabled(bool canUndo, bool canRedo);

    bool isHidden() const { return m_isHidden; }
    void setHidden(bool hidden) { m_isHidden = hidden; }
    // Shows or hides the view and both buttons as isHidden() says.
    void applyHiddenState();

    QPushButton* undoButton() const { return m_undoButton; }
    QPushButton* redoButton() const { return m_redoButton; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    WeakDelegate<UndoRedoViewControllerDelegate> m_delegate;
    bool m_isHidden = false;
    QPushButton* m_undoButton;
    QPushButton* m_redoButton;
};

// The undo/redo window, made by make() and not shown yet.
class UndoRedoWindowController final : public QObject {
    Q_OBJECT

public:
    static std::unique_ptr<UndoRedoWindowController> make();
    ~UndoRedoWindowController() override;

    QWidget* window() const { return m_window; }
    UndoRedoViewController* contentViewController() const { return m_content; }

private:
    UndoRedoWindowController();

    UndoRedoViewController* m_content;
    QPointer<QWidget> m_window;
};

} // namespace orvel
