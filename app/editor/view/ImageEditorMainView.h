#pragma once

#include "app/editor/view/ImageEditorMainViewDelegate.h"
#include "app/editor/view/ImageEditorMainViewLayout.h"

#include "app/core/settings/SettingsService.h"
#include "app/core/utilities/WeakDelegate.h"

#include "Platform/container/ServiceContainer.h"

#include <QImage>
#include <QWidget>

class QPushButton;

namespace orvel {

class AnnotationsFloatingColorPickerView;
class AnnotationsFloatingView;
class DraggableControl;
class ImageEditorImageView;
class UndoRedoButtonsView;

// The content of an editor window: the image with the annotation canvas laid
// exactly over it, and the controls on top: the control bar (drag handle,
// tool palette, share, pick-filter and redact buttons), the undo and redo
// buttons in the top right corner, the recognise-text button in the bottom
// right one and the colour picker the palette's swatch opens. It picks one of
// three layouts from its size (ImageEditorMainViewLayout) and reports its
// buttons to its delegate. Main thread.
class ImageEditorMainView final : public QWidget {
    Q_OBJECT

public:
    // The canvas becomes a child of the view; the frame is the window's content.
    ImageEditorMainView(const QImage& image, QWidget* canvasView, const QRect& frame, QWidget* parent = nullptr);
    ~ImageEditorMainView() override;

    template<class Delegate>
    void setDelegate(Delegate* delegate) { m_delegate.set(delegate); }
    ImageEditorMainViewDelegate* delegate() const { return m_delegate.get(); }

    ImageEditorMainViewMode mode() const { return m_mode; }
    ImageEditorMainViewMode modeFor(QSize size) const { return layout().mode(size); }
    ImageEditorMainViewLayout layout() const;
    // The least content size in which an editor shows every control.
    static QSize roomForAllControls();

    // Lays the image and the canvas over it out in the view; the first time
    // also the controls. An initial layout is that of a new image: it shows
    // at its own size when it fits, and later layouts grow and shrink it with
    // the view from there.
    void layoutImage(const QImage& image, bool initial);
    void layoutControls();
    void applyMode(ImageEditorMainViewMode mode);
    // The image, the layout and the controls anew for the view's size.
    void relayout();
    // The controls of an active window, and none of an inactive one.
    void showControls();
    void hideControls();
    void addUndoRedoView(UndoRedoButtonsView* view);

    QWidget* imageContainerView() const { return m_imageContainerView; }
    ImageEditorImageView* imageView() const { return m_imageView; }
    QWidget* canvasView() const { return m_canvasView; }
    QWidget* annotationsContainerView() const { return m_annotationsContainerView; }
    AnnotationsFloatingView* annotationsView() const { return m_annotationsView; }
    UndoRedoButtonsView* undoRedoView() const { return m_undoRedoView; }
    DraggableControl* dragControl() const { return m_dragControl; }
    AnnotationsFloatingColorPickerView* colorsPickerView() const { return m_colorsPickerView; }
    QPushButton* shareButton() const { return m_shareButton; }
    QPushButton* pickFilterButton() const { return m_pickFilterButton; }
    QPushButton* redactEmailsButton() const { return m_redactEmailsButton; }
    QPushButton* ocrTextButton() const { return m_ocrTextButton; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void setupViews();
    void setupControlBar();
    void toggleColorPicker();
    void moveControlBar(QPointF delta);

    WeakDelegate<ImageEditorMainViewDelegate> m_delegate;
    LazyInjected<SettingsService> m_settings{QStringLiteral("settingsService")};
    ImageEditorMainViewMode m_mode = ImageEditorMainViewMode::full;
    bool m_needDoInitialLayout = true;
    // The size of the image view at the image's initial layout.
    QSize m_imageFirstBounds;

    QWidget* m_imageContainerView;
    ImageEditorImageView* m_imageView;
    QWidget* m_canvasView;
    QWidget* m_annotationsContainerView;
    AnnotationsFloatingView* m_annotationsView;
    DraggableControl* m_dragControl;
    QPushButton* m_shareButton;
    QPushButton* m_pickFilterButton;
    QPushButton* m_redactEmailsButton;
    QPushButton* m_ocrTextButton;
    AnnotationsFloatingColorPickerView* m_colorsPickerView;
    UndoRedoButtonsView* m_undoRedoView = nullptr;
};

} // namespace orvel
