#pragma once

#include "app/annotationtools/AnnotationHotKeys.h"
#include "app/annotationtools/AnnotationViewControllerDelegate.h"
#include "app/annotationtools/AnnotationsFloatingViewDelegate.h"
#include "app/annotationtools/UndoRedoWindowController.h"
#include "app/annotationtools/AnnotationColor.h"
#include "app/core/utilities/WeakDelegate.h"
#include "app/core/settings/SettingsTypes.h"
#include "app/core/utilities/OneGetValue.h"

#include <QImage>
#include <QPointer>
#include <QRectF>
#include <QStringList>
#include <QWidget>

#include <optional>
#include <vector>

namespace orvel {

// The annotation layer over a selection: the palette of annotation colours
// with the selected one, the current tool, the tool keys, and the picture of
// the selected area. It draws no annotations yet, so the canvas is empty and
// a rendering is the picture itself. Main thread.
class AnnotationViewController final : public QWidget,
                                       public UndoRedoViewControllerDelegate,
                                       public AnnotationsFloatingViewDelegate {
    Q_OBJECT

public:
    explicit AnnotationViewController(QWidget* parent = nullptr);
    ~AnnotationViewController() override;

    template<class Delegate>
    void setDelegate(Delegate* delegate) { m_delegate.set(delegate); }
    AnnotationViewControllerDelegate* delegate() const { return m_delegate.get(); }
    template<class Delegate>
    void setActionsDelegate(Delegate* delegate) { m_actionsDelegate.set(delegate); }
    AnnotationActionsDelegate* actionsDelegate() const { return m_actionsDelegate.get(); }
    template<class Delegate>
    void setAnnotationMenuDelegate(Delegate* delegate) { m_annotationMenuDelegate.set(delegate); }
    AnnotationMenuDelegate* annotationMenuDelegate() const { return m_annotationMenuDelegate.get(); }

    const std::vector<AnnotationColor>& annotationColors() const { return m_annotationColors; }
    void setAnnotationColors(const std::vector<AnnotationColor>& colors) { m_annotationColors = colors; }
    // Tells the delegate the list and the selected colour.
    void reloadAnnotationColors();
    const std::optional<AnnotationColor>& selectedColor() const { return m_selectedColor; }
    // The colour at that index of the list; an index outside it changes nothing.
    void selectColor(int index);

    // The tool in use; none while the layer lets clicks through.
    const std::optional<AnnotationMode>& annotationMode() const { return m_annotationMode; }
    void setAnnotationMode(const std::optional<AnnotationMode>& mode) { m_annotationMode = mode; }

    // Ends any selection of annotations, and with it the editing of a text.
    void deselectAnnotations();
    bool isEditingText() const { return m_isEditingText; }

    // The selected area as it was on screen when annotating began. The layer
    // shows it under the annotations, which makes the layer whole: without a
    // compositing manager its window is cut to what it paints, and only then
    // does it cover the selection and take the clicks there.
    const std::optional<QImage>& image() const { return m_image; }
    void setImage(const std::optional<QImage>& image);
    // The pattern the obfuscation tool paints with.
    const std::optional<QImage>& obfuscationImage() const { return m_obfuscationImage; }
    void setObfuscationImage(const QImage& image) { m_obfuscationImage = image; }

    UndoRedoViewController* undoRedoView() const { return m_undoRedoView; }
    void setUndoRedoView(UndoRedoViewController* view);
    // UndoRedoViewControllerDelegate: the canvas has no history yet.
    void undo() override { m_undoAnalyticsTapped.setValue(true); }
    void redo() override { m_redoAnalyticsTapped.setValue(true); }
    // The canvas has no annotations yet, so none is selected to delete.
    void deleteSelectedAnnotation() {}

    // The type names and the colour codes of the annotations on the canvas.
    QStringList analyticsAnnotationTypes() const { return {}; }
    QList<qint64> analyticsColorTypes() const { return {}; }
    // Whether undo or redo was used since the last read.
    OneGetValue<bool>& undoAnalyticsTapped() { return m_undoAnalyticsTapped; }
    OneGetValue<bool>& redoAnalyticsTapped() { return m_redoAnalyticsTapped; }

    // AnnotationsFloatingViewDelegate: a tool or a colour of a toolbar's palette.
    void annotationModeSelected(AnnotationMode mode) override;
    void annotationColorSelected(const AnnotationColor& color) override;

    // The tool, action and colour keys work in the owner's windows (the
    // capture scene's overlay with the windows that belong to it) while they
    // are registered; see AnnotationHotKeys.
    void registerHotKeys(QWidget* owner) { m_hotKeys.registerHotKeys(owner); }
    void unregisterHotKeys() { m_hotKeys.unregisterHotKeys(); }
    bool hasHotKeys() const { return m_hotKeys.isRegistered(); }

    // The picture with the annotations drawn over it.
    QImage render(const QImage& picture) const { return picture; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    WeakDelegate<AnnotationViewControllerDelegate> m_delegate;
    WeakDelegate<AnnotationActionsDelegate> m_actionsDelegate;
    WeakDelegate<AnnotationMenuDelegate> m_annotationMenuDelegate;
    std::vector<AnnotationColor> m_annotationColors;
    std::optional<AnnotationColor> m_selectedColor;
    std::optional<AnnotationMode> m_annotationMode;
    bool m_isEditingText = false;
    std::optional<QImage> m_image;
    std::optional<QImage> m_obfuscationImage;
    QPointer<UndoRedoViewController> m_undoRedoView;
    OneGetValue<bool> m_undoAnalyticsTapped{std::nullopt, std::nullopt};
    OneGetValue<bool> m_redoAnalyticsTapped{std::nullopt, std::nullopt};
    AnnotationHotKeys m_hotKeys{*this};
};

} // namespace orvel
