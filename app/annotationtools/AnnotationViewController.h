#pragma once

#include "app/annotationtools/AnnotationHotKeys.h"
#include "app/annotationtools/AnnotationMenu.h"
#include "app/annotationtools/AnnotationViewControllerDelegate.h"
#include "app/annotationtools/AnnotationsFloatingViewDelegate.h"
#include "app/annotationtools/UndoRedoWindowController.h"
#include "app/annotationtools/AnnotationColor.h"
#include "app/core/settings/SettingsService.h"
#include "app/core/utilities/WeakDelegate.h"
#include "app/core/settings/SettingsTypes.h"
#include "app/core/utilities/OneGetValue.h"

#include "Annotations/canvas/AnnotationsCanvasFactory.h"
#include "OrvelShared/foundation/logging/LogService.h"
#include "Platform/reactive/Cancellable.h"

#include <QImage>
#include <QPointer>
#include <QRect>
#include <QRegion>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

namespace orvel {

// The annotation layer over a selection: it hosts one annotation canvas over
// the picture of the selected area and is the bridge between the canvas and
// the capture scene. It passes the tool, the colour, the text style and the
// obfuscation pattern on to the canvas, lets the canvas take the mouse while
// a tool is chosen or annotations exist, runs undo and redo, and reports
// tools, colours and text editing to the scene. Main thread.
class AnnotationViewController final : public QWidget,
                                       public UndoRedoViewControllerDelegate,
                                       public AnnotationsFloatingViewDelegate {
    Q_OBJECT

public:
    // The size of the texts people type.
    static constexpr double textFontSize = 30;

    // Hosts a canvas made by AnnotationsCanvasFactory and keeps its parts.
    explicit AnnotationViewController(AnnotationsCanvasFactory::Canvas canvas, QWidget* parent = nullptr);
    ~AnnotationViewController() override;

    DrawableCanvasView& canvasView() const { return *m_canvasView; }
    const AnnotationsManagingParts& annotationsParts() const { return m_parts; }

    template<class Delegate>
    void setDelegate(Delegate* delegate) { m_delegate.set(delegate); }
    AnnotationViewControllerDelegate* delegate() const { return m_delegate.get(); }
    template<class Delegate>
    void setActionsDelegate(Delegate* delegate) { m_actionsDelegate.set(delegate); }
    AnnotationActionsDelegate* actionsDelegate() const { return m_actionsDelegate.get(); }
    // The tool menu, made on first use and kept in step with the tool, the
    // colour list and the chosen colour from then on. The choices made in it
    // go to its delegate.
    AnnotationMenu& annotationMenu();
    template<class Delegate>
    void setAnnotationMenuDelegate(Delegate* delegate) { annotationMenu().setAnnotationDelegate(delegate); }
    AnnotationMenuDelegate* annotationMenuDelegate() const
    {
        return m_annotationMenu ? m_annotationMenu->annotationDelegate() : nullptr;
    }

    const std::vector<AnnotationColor>& annotationColors() const { return m_annotationColors; }
    void setAnnotationColors(const std::vector<AnnotationColor>& colors) { m_annotationColors = colors; }
    // Gives the menu the list and the canvas the selected colour (the first
    // one at first), and tells the delegate the list and the selection.
    void reloadAnnotationColors();
    const std::optional<AnnotationColor>& selectedColor() const { return m_selectedColor; }
    // The colour at that index of the list becomes the colour of new
    // annotations; an index outside it changes nothing.
    void selectColor(int index);

    // The tool new annotations are made with; none while no tool is chosen.
    // Existing annotations stay selectable without a tool, while an empty
    // canvas without a tool lets the clicks through.
    const std::optional<AnnotationMode>& annotationMode() const { return m_annotationMode; }
    void setAnnotationMode(const std::optional<AnnotationMode>& mode);

    // Ends any selection of annotations, and with it the editing of a text.
    void deselectAnnotations();
    bool isEditingText() const { return m_isEditingText; }
    bool emojiPickerPresented() const { return m_emojiPickerPresented; }

    // The selected area as it was on screen when annotating began, shown
    // under the annotations: without a compositing manager the window is
    // cut to what it paints, and only then does it cover the selection and
    // take the clicks there.
    const std::optional<QImage>& image() const { return m_image; }
    void setImage(const std::optional<QImage>& image);
    // The picture the obfuscation tool's areas show, pixelated.
    void setObfuscationImage(const QImage& image);

    // From a recording's start on, the live screen shows through the
    // selection: the layer paints its annotations only, and no picture.
    void showAnnotationsOnly();
    // What of a window of that size the layer paints.
    QRegion paintedRegion(const QSize& size) const;

    UndoRedoViewController* undoRedoView() const { return m_undoRedoView; }
    // The control follows the canvas's history from now on.
    void setUndoRedoView(UndoRedoViewController* view);
    // False hides the undo and redo control; true leaves showing it to the
    // selection's placement, which keeps it off small selections.
    bool needRenderUndoRedoView() const { return m_needRenderUndoRedoView; }
    void setNeedRenderUndoRedoView(bool needRender);

    // UndoRedoViewControllerDelegate: a step of the canvas's history, noted
    // for the analytics.
    void undo() override;
    void redo() override;
    void deleteSelectedAnnotation();

    // The kinds and the colour codes (1-based places in the colour list) of
    // the annotations on the canvas.
    QStringList analyticsAnnotationTypes() const;
    QList<qint64> analyticsColorTypes() const;
    // Whether undo or redo was used since the last read.
    OneGetValue<bool>& undoAnalyticsTapped() { return m_undoAnalyticsTapped; }
    OneGetValue<bool>& redoAnalyticsTapped() { return m_redoAnalyticsTapped; }

    // AnnotationsFloatingViewDelegate: a tool or a colour of a toolbar's
    // palette. Picking the current tool again ends annotating.
    void annotationModeSelected(AnnotationMode mode) override;
    void annotationColorSelected(const AnnotationColor& color) override;

    // The tool, action and colour keys work in the owner's windows (the
    // capture scene's overlay with the windows that belong to it) while they
    // are registered; see AnnotationHotKeys. Nothing is registered while the
    // emoji picker is open, and the keys rest while a text is typed.
    void registerHotKeys(QWidget* owner);
    void unregisterHotKeys() { m_hotKeys.unregisterHotKeys(); }
    bool hasHotKeys() const { return m_hotKeys.isRegistered(); }

    // The frame of the layer's window on screen; none before it has one.
    std::optional<QRect> windowFrame() const;
    // Where the text being typed lies on screen, as it grows; none while no
    // text is typed. typedTextFrameChanged() tells of each change.
    std::optional<QRect> typedTextFrame() const;

    // The picture with the annotations drawn over it at its own size.
    QImage render(const QImage& picture) const;

signals:
    void typedTextFrameChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    // The text being typed moves and grows.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setupViews();
    void setupBindings();
    void annotationModeDidChange();
    // The selected colour on the canvas and on the menu's board.
    void applySelectedColor();
    void textEditingDidChange(bool isEditing);
    // Watches the editor of the text being typed, or stops watching.
    void followTypedText(bool isEditing);
    void updateUndoRedoVisibility();
    // Cuts the layer's window anew after its painted region changed.
    void reshapeWindow();

    // A child of the layer, filling it.
    DrawableCanvasView* m_canvasView;
    AnnotationsManagingParts m_parts;
    CancellableSet m_cancellables;
    LazyInjected<SettingsService> m_settings{QStringLiteral("settingsService")};
    LazyInjected<LogService> m_logService{QStringLiteral("logService")};

    WeakDelegate<AnnotationViewControllerDelegate> m_delegate;
    WeakDelegate<AnnotationActionsDelegate> m_actionsDelegate;
    std::unique_ptr<AnnotationMenu> m_annotationMenu;
    std::vector<AnnotationColor> m_annotationColors;
    std::optional<AnnotationColor> m_selectedColor;
    std::optional<AnnotationMode> m_annotationMode;
    bool m_isEditingText = false;
    bool m_emojiPickerPresented = false;
    // The keys that rested while a text was typed come back after it.
    bool m_hotKeysRestForText = false;
    QPointer<QWidget> m_hotKeysOwner;
    // The editor over the text being typed, while one is.
    QPointer<QWidget> m_typedText;
    std::optional<QImage> m_image;
    bool m_showsAnnotationsOnly = false;
    QPointer<UndoRedoViewController> m_undoRedoView;
    bool m_needRenderUndoRedoView = true;
    // False until undo or redo is used, and again after each read.
    OneGetValue<bool> m_undoAnalyticsTapped{false, false};
    OneGetValue<bool> m_redoAnalyticsTapped{false, false};
    AnnotationHotKeys m_hotKeys{*this};
};

} // namespace orvel
