#pragma once

#include "Annotations/canvas/interaction/ResizeTransformationFactory.h"
#include "Annotations/canvas/models/MouseInteractionHandlerDataSource.h"
#include "Annotations/canvas/models/PositionHandler.h"
#include "Annotations/canvas/text/TextAnnotationsManager.h"
#include "Annotations/model/AnnotationModel.h"
#include "Annotations/model/CanvasItemType.h"
#include "Annotations/render/renderer/Renderer.h"
#include "Annotations/render/selection/KnobType.h"

#include <QPointF>
#include <QString>

#include <memory>
#include <optional>
#include <variant>

namespace orvel {

// Turns the pointer events of one canvas, in canvas points, into annotation
// changes. A press resizes the selection by one of its knobs, ends the text
// being typed, moves the annotation under it (raising it above the others),
// or starts what the current tool makes on empty canvas: a figure drawn by
// the drag, a number badge or a new text placed at once. While the button is
// down nothing is stored: every step is published as the selection only, and
// the release stores the result with one undo step.
//
// It reaches the store only through its data source and draws only through
// the renderer, both held weakly: without the data source nothing happens.
// It owns the text annotations manager and the position handler. Main thread only.
class MouseInteractionHandler {
public:
    // A figure is drawn only once the pointer is this far from the press.
    static constexpr double arrowDrawingDistance = 10;
    static constexpr double drawingDistance = 5;
    // The side of a new number badge, centred on the click.
    static constexpr double numberBadgeSide = 30;

    MouseInteractionHandler(std::unique_ptr<TextAnnotationsManager> textAnnotationsManager,
                            std::unique_ptr<PositionHandler> positionsHandler);

    void setDataSource(std::weak_ptr<MouseInteractionHandlerDataSource> dataSource);
    void setRenderer(std::weak_ptr<Renderer> renderer) { m_renderer = std::move(renderer); }

    TextAnnotationsManager& textAnnotationsManager() { return *m_textAnnotationsManager; }
    PositionHandler& positionsHandler() { return *m_positionsHandler; }

    void mouseDown(const QPointF& point);
    void mouseDragged(const QPointF& point);
    void mouseUp();
    // Hover without a button: sets the cursor over a selected text.
    void mouseMoved(const QPointF& point);

    // The outline toggle and the emoji button of a selected text, by the id
    // of the pressed control.
    void legibilityButtonPressed(const QString& controlId);
    void emojiButtonPressed(const QString& controlId);

    bool isTextEditing() const { return m_textAnnotationsManager->isEditing(); }
    // Ends the text being typed as a press elsewhere would: a new text is
    // stored unless blank, a stored one keeps its changes.
    void endTextEditing();
    // Ends the text being typed and keeps nothing of it: the canvas was cleared.
    void abandonTextEditing();
    // A new colour while a text is typed goes to that text; it is stored with the edit.
    void applyColorToEditedText(const ModelColor& color);

private:
    struct Create {
        CanvasItemType kind;
    };
    struct Resize {
        KnobType knob;
    };
    struct Move {};
    using PossibleDraggingType = std::variant<Create, Resize, Move>;

    // The press in progress.
    struct PossibleDragging {
        // The press point, then the point of the last step that produced a model.
        QPointF lastDraggedPoint;
        PossibleDraggingType type;
        // The model as the drag has changed it so far.
        std::optional<AnnotationModel> modifiedAnnotation;
    };

    bool startResizeOnKnob(MouseInteractionHandlerDataSource& dataSource, const QPointF& point);
    // Returns whether the press was spent on ending a new text.
    bool endNewText(MouseInteractionHandlerDataSource& dataSource);
    void endTextEdit(MouseInteractionHandlerDataSource& dataSource);
    bool pressAnnotation(MouseInteractionHandlerDataSource& dataSource, const QPointF& point);
    void pressEmptyCanvas(MouseInteractionHandlerDataSource& dataSource, const QPointF& point);
    void placeNumber(MouseInteractionHandlerDataSource& dataSource, const QPointF& point);
    void placeText(MouseInteractionHandlerDataSource& dataSource, const QPointF& point);
    void beginEditing(const Text& text, bool createMode);

    std::optional<AnnotationModel> modelForCreationDrag(MouseInteractionHandlerDataSource& dataSource,
                                                        CanvasItemType kind, const QPointF& point) const;
    void commit(MouseInteractionHandlerDataSource& dataSource, const AnnotationModel& model, bool created);

    void updateMoveCursor(const AnnotationModel& model);
    void updateResizeCursor(const KnobType& knob);
    void setCursor(CanvasCursor cursor);

    std::weak_ptr<MouseInteractionHandlerDataSource> m_dataSource;
    std::weak_ptr<Renderer> m_renderer;
    std::unique_ptr<TextAnnotationsManager> m_textAnnotationsManager;
    std::unique_ptr<PositionHandler> m_positionsHandler;
    ResizeTransformationFactory m_resizeTransformations;
    std::optional<PossibleDragging> m_possibleMovement;
    // This press landed on the text that was already selected: released
    // without a drag, it opens the text for typing.
    bool m_textCouldBeEdited = false;
};

} // namespace orvel
