/*
 * Turns presses, drags and releases on the canvas into changes of annotations. A press settles any
 * text edit, then resizes, selects, places or prepares to draw, and records what a drag would mean
 * in m_possibleMovement. Drags show interim models by selecting them in the data source, and the
 * release commits the last one, or opens a text for editing if nothing was dragged. Texts in
 * editing live in the text manager and reach the data source's stored models when the edit ends.
 * The data source and the renderer are held weakly, and an event without a data source is ignored.
 */
#include "Annotations/canvas/interaction/MouseInteractionHandler.h"

#include "Annotations/canvas/interaction/AnnotationHitTester.h"
#include "Annotations/canvas/interaction/CanvasCursorRules.h"
#include "Annotations/canvas/interaction/MovementTransformation.h"
#include "Annotations/canvas/interaction/NewCreation.h"
#include "Annotations/canvas/interaction/ResizeTextTransformation.h"
#include "Annotations/canvas/interaction/TextControlTarget.h"
#include "Annotations/canvas/models/SelectionId.h"
#include "Annotations/model/ModelIdentifier.h"
#include "Annotations/model/ModelsCreator.h"
#include "Annotations/render/selection/KnobsFactory.h"
#include "Platform/dispatch/MainQueue.h"

#include <QLineF>

#include <algorithm>

namespace orvel {

namespace {

// A knob takes a press on its top and left edges but not on its bottom and right ones.
bool knobContains(const QRectF& frame, const QPointF& point)
{
    // Where two frames share an edge, a point on it belongs to just one of them.
    return point.x() >= frame.left() && point.x() < frame.right() && point.y() >= frame.top()
        && point.y() < frame.bottom();
}

// Knobs of other figures give no rendering type, and the resize is then selected without one.
std::optional<RenderingType> renderingTypeForKnob(const KnobType& knob)
{
    const auto* textKnob = std::get_if<TextKnobType>(&knob);
    if (!textKnob)
        return std::nullopt;
    return *textKnob == TextKnobType::bottomScale ? TextRenderingType::scale : TextRenderingType::resize;
}

bool isBlank(const QString& text)
{
    // Spaces and line breaks alone count as blank, so a text made of them is dropped like an empty
    // one.
    return text.trimmed().isEmpty();
}

AnnotationPoint toAnnotationPoint(const QPointF& point)
{
    return {point.x(), point.y()};
}

} // namespace

MouseInteractionHandler::MouseInteractionHandler(std::unique_ptr<TextAnnotationsManager> textAnnotationsManager,
                                                 std::unique_ptr<PositionHandler> positionsHandler)
    : m_textAnnotationsManager(std::move(textAnnotationsManager)), m_positionsHandler(std::move(positionsHandler))
{
}

void MouseInteractionHandler::setDataSource(std::weak_ptr<MouseInteractionHandlerDataSource> dataSource)
{
    m_dataSource = std::move(dataSource);
}

void MouseInteractionHandler::mouseDown(const QPointF& point)
{
    assertMainThread("MouseInteractionHandler::mouseDown");
    const auto dataSource = m_dataSource.lock();
    if (!dataSource)
        return;
    // Every press starts afresh, whatever the last one left behind.
    m_possibleMovement.reset();
    m_textCouldBeEdited = false;

    // Knobs come first, so resizing a text in editing does not end its edit, and a knob lying over
    // another annotation wins the press.
    if (startResizeOnKnob(*dataSource, point))
        return;
    // Ending a new text uses up the press: a click beside it neither selects what lies there nor
    // opens another text. Ending the edit of a stored text, below, lets the press go on.
    if (endNewText(*dataSource))
        return;
    endTextEdit(*dataSource);
    if (pressAnnotation(*dataSource, point))
        return;
    pressEmptyCanvas(*dataSource, point);
}

bool MouseInteractionHandler::startResizeOnKnob(MouseInteractionHandlerDataSource& dataSource, const QPointF& point)
{
    const std::optional<AnnotationModel> selected = dataSource.selectedAnnotation();
    if (!selected)
        return false;
    const std::optional<KnobPair> knobs = KnobsFactory::knobs(*selected);
    if (!knobs)
        return false;
    for (const auto& [type, knob] : knobsWithTypes(*knobs)) {
        if (knobContains(knob.frameRect, point)) {
            // No modified model yet, so a release without a drag commits nothing.
            m_possibleMovement = PossibleDragging{point, Resize{type}, std::nullopt};
            // The transformations take the model as it is at the press, before any delta reaches
            // them.
            m_resizeTransformations.resizingStarted(*selected, type, point);
            return true;
        }
    }
    return false;
}

bool MouseInteractionHandler::endNewText(MouseInteractionHandlerDataSource& dataSource)
{
    if (!m_textAnnotationsManager->createMode())
        return false;
    const std::optional<Text> text = m_textAnnotationsManager->endEditing().text;
    // Still true without a text: create mode was on, so the press counts as used.
    if (!text)
        return true;
    dataSource.deselect();
    if (!isBlank(text->text)) {
        dataSource.update(*text, true);
    } else if (const auto renderer = m_renderer.lock()) {
        // Never stored: only the canvas knows it.
        renderer->removeDrawable(text->id);
    }
    return true;
}

void MouseInteractionHandler::endTextEdit(MouseInteractionHandlerDataSource& dataSource)
{
    if (!m_textAnnotationsManager->isEditing())
        return;
    // An edit that changed nothing sends no update, so merely opening and leaving a text does not
    // touch the models.
    const TextAnnotationsManager::EditResult result = m_textAnnotationsManager->endEditing();
    if (!result.text)
        return;
    // A stored text typed down to nothing would stay as an invisible annotation.
    if (isBlank(result.text->text))
        dataSource.deleteModel(*result.text, true);
    else if (result.hasChanges)
        dataSource.update(*result.text, true);
}

void MouseInteractionHandler::endTextEditing()
{
    assertMainThread("MouseInteractionHandler::endTextEditing");
    const auto dataSource = m_dataSource.lock();
    if (!dataSource)
        return;
    // The same pair as in mouseDown, for ends that come without a press. The second call is for
    // stored texts and is skipped once a new text was handled.
    if (!endNewText(*dataSource))
        endTextEdit(*dataSource);
}

void MouseInteractionHandler::abandonTextEditing()
{
    assertMainThread("MouseInteractionHandler::abandonTextEditing");
    // The result is dropped on purpose: unlike endTextEditing(), nothing is updated or deleted in
    // the data source.
    m_textAnnotationsManager->endEditing();
    m_textCouldBeEdited = false;
}

bool MouseInteractionHandler::pressAnnotation(MouseInteractionHandlerDataSource& dataSource, const QPointF& point)
{
    std::optional<AnnotationModel> hit = AnnotationHitTester::topmostHit(dataSource.allModels(), point);
    if (!hit)
        return false;
    const std::optional<AnnotationModel> selected = dataSource.selectedAnnotation();
    // Compared before select() below, after which the hit would be the selection in every case. So
    // the first click on a text selects it, and a second one lets mouseUp open it for editing.
    m_textCouldBeEdited = selected && selected->id() == hit->id() && hit->as<Text>();
    const double zPosition = m_positionsHandler->zPositionAfterPress(*hit);
    // A press that leaves the z position as it was sends no update.
    if (zPosition != hit->zPosition()) {
        hit->setZPosition(zPosition);
        dataSource.update(*hit, true);
    }
    dataSource.select(*hit);
    m_possibleMovement = PossibleDragging{point, Move{}, std::nullopt};
    return true;
}

void MouseInteractionHandler::pressEmptyCanvas(MouseInteractionHandlerDataSource& dataSource, const QPointF& point)
{
    // Read before the deselect, because the tool rules below depend on what was selected at the
    // press.
    const std::optional<AnnotationModel> selected = dataSource.selectedAnnotation();
    if (selected)
        dataSource.deselect();
    const std::optional<CanvasItemType> tool = dataSource.createModeSubject().value();
    // Without a tool the press just clears the selection; m_possibleMovement stays empty, so a
    // following drag is ignored.
    if (!tool)
        return;
    // With the number tool, a click that clears a selection places nothing;
    // but the badge just placed does not stop the next one, so clicks in a
    // row number the places one after another. With the text tool a click
    // always opens a text, unless it clears a text's selection: a shape drawn
    // before must not leave the letters typed next to the editor's keys.
    const bool hadSelection = selected.has_value();
    // Example: with the number tool and an arrow selected, this test fails and the last branch
    // records Create{number}. modelForCreationDrag refuses that kind, so neither the click nor a
    // drag after it draws anything.
    if (*tool == CanvasItemType::number && (!hadSelection || selected->as<Number>()))
        placeNumber(dataSource, point);
    else if (*tool == CanvasItemType::text && (!hadSelection || !selected->as<Text>()))
        placeText(dataSource, point);
    else
        m_possibleMovement = PossibleDragging{point, Create{*tool}, std::nullopt};
}

void MouseInteractionHandler::placeNumber(MouseInteractionHandlerDataSource& dataSource, const QPointF& point)
{
    const std::vector<AnnotationModel> models = dataSource.allModels();
    // The value follows from the number of badges present: with two on the canvas, the new one
    // gets 3.
    const auto count = std::ranges::count_if(models, [](const AnnotationModel& model) { return model.as<Number>(); });
    // Centres the badge on the click. If the side were 24, a click at (100, 50) would give the
    // corners (88, 38) and (112, 62).
    const double half = numberBadgeSide / 2;
    const Number number{
        .id = newModelId(),
        .color = dataSource.createColorSubject().value(),
        .zPosition = m_positionsHandler->nextZPosition(),
        .origin = {point.x() - half, point.y() - half},
        .to = {point.x() + half, point.y() + half},
        .value = count + 1,
    };
    dataSource.update(number, true);
    dataSource.select(number);
}

void MouseInteractionHandler::placeText(MouseInteractionHandlerDataSource& dataSource, const QPointF& point)
{
    // A click near the canvas's bottom or right edge starts the text where
    // its first line still fits.
    const Text text = m_textAnnotationsManager->keptOnCanvas(TextAnnotationsManager::makeNewText(
        m_textAnnotationsManager->textStyle(), toAnnotationPoint(point), dataSource.createColorSubject().value(),
        m_positionsHandler->nextZPosition()));
    // Shown and selected, but stored only once something was typed.
    dataSource.select(text, std::nullopt, false);
    // Create mode is what later sends the end of this edit to endNewText() instead of
    // endTextEdit().
    beginEditing(text, true);
}

void MouseInteractionHandler::beginEditing(const Text& text, bool createMode)
{
    // The callback shows each edited state by selecting it, without storing it. It holds the data
    // source weakly, since the text manager may keep the callback for a long time.
    m_textAnnotationsManager->beginEditing(text, createMode, true, [weakDataSource = m_dataSource](const Text& edited) {
        if (const auto dataSource = weakDataSource.lock())
            dataSource->select(edited, TextRenderingType::textEditingUpdate, false);
    });
}

void MouseInteractionHandler::mouseDragged(const QPointF& point)
{
    assertMainThread("MouseInteractionHandler::mouseDragged");
    const auto dataSource = m_dataSource.lock();
    if (!dataSource || !m_possibleMovement)
        return;
    // Measured from the last drag event, not from the press, because the model it is applied to
    // already contains the earlier steps.
    const QPointF delta = point - m_possibleMovement->lastDraggedPoint;
    // A copy, since the pointers taken from it below are still used after m_possibleMovement has
    // been replaced.
    const PossibleDraggingType type = m_possibleMovement->type;

    if (const auto* create = std::get_if<Create>(&type)) {
        const std::optional<AnnotationModel> model = modelForCreationDrag(*dataSource, create->kind, point);
        // Returns without touching m_possibleMovement, so its point remains the press point until
        // the pointer has gone far enough to draw.
        if (!model)
            return;
        dataSource->select(*model, CommonRenderingType::dontRenderSelection, false);
        m_possibleMovement = PossibleDragging{point, type, model};
        return;
    }
    const std::optional<AnnotationModel> selected = dataSource->selectedAnnotation();
    // The selection can vanish in the middle of a drag, for example through an undo; there is
    // nothing to change then.
    if (!selected)
        return;
    if (const auto* resize = std::get_if<Resize>(&type)) {
        const AnnotationModel resized = m_resizeTransformations.resizedAnnotation(*selected, resize->knob, delta);
        dataSource->select(resized, renderingTypeForKnob(resize->knob), false);
        // Remembers the new point for the next delta and the model for the commit on release.
        m_possibleMovement = PossibleDragging{point, type, resized};
        updateResizeCursor(resize->knob);
        return;
    }
    // What remains is a move, applied to the selected model as the last event left it.
    const AnnotationModel moved = MovementTransformation::movedAnnotation(*selected, delta);
    dataSource->select(moved);
    m_possibleMovement = PossibleDragging{point, type, moved};
    updateMoveCursor(moved);
}

std::optional<AnnotationModel> MouseInteractionHandler::modelForCreationDrag(
    MouseInteractionHandlerDataSource& dataSource, CanvasItemType kind, const QPointF& point) const
{
    // Once a shape exists the distance no longer matters, so dragging back towards the start
    // shrinks it instead of removing it.
    if (const std::optional<AnnotationModel>& drawn = m_possibleMovement->modifiedAnnotation)
        return NewCreation::createdAnnotation(*drawn, point);
    // These two kinds are placed by a click, never drawn by a drag.
    if (kind == CanvasItemType::text || kind == CanvasItemType::number)
        return std::nullopt;
    const QPointF start = m_possibleMovement->lastDraggedPoint;
    const double distance = kind == CanvasItemType::arrow ? arrowDrawingDistance : drawingDistance;
    // Keeps a slightly shaky click from leaving a tiny shape behind. Arrows have a threshold of
    // their own.
    if (QLineF(start, point).length() < distance)
        return std::nullopt;
    // Starts at the press point, so the distance covered before the threshold is part of the
    // shape.
    return ModelsCreator::createModel(kind, toAnnotationPoint(start), toAnnotationPoint(point),
                                      m_positionsHandler->nextZPosition(), dataSource.createColorSubject().value());
}

void MouseInteractionHandler::mouseUp()
{
    assertMainThread("MouseInteractionHandler::mouseUp");
    const auto dataSource = m_dataSource.lock();
    if (!dataSource || !m_possibleMovement)
        return;
    // Cleared before the commit, so the press is over whatever follows and mouseMoved() sets hover
    // cursors again.
    const PossibleDragging released = *std::exchange(m_possibleMovement, std::nullopt);
    if (released.modifiedAnnotation) {
        commit(*dataSource, *released.modifiedAnnotation, std::holds_alternative<Create>(released.type));
        return;
    }
    const std::optional<AnnotationModel> selected = dataSource->selectedAnnotation();
    const Text* text = selected ? selected->as<Text>() : nullptr;
    // Reached when no drag changed a model. A press on a knob gets here too, but it left
    // m_textCouldBeEdited false, so it opens no edit.
    if (text && m_textCouldBeEdited) {
        beginEditing(*text, false);
        m_textCouldBeEdited = false;
    }
}

void MouseInteractionHandler::commit(MouseInteractionHandlerDataSource& dataSource, const AnnotationModel& model,
                                     bool created)
{
    const Text* text = model.as<Text>();
    if (!text) {
        dataSource.update(model, true);
        // The drag showed the new shape with dontRenderSelection; selecting it again without that
        // type ends this state.
        if (created)
            dataSource.select(model);
        return;
    }
    Text chosen = *text;
    // If fitting yields a text, that one is shown and kept in place of the released model, so the
    // canvas and the stored text agree.
    if (const std::optional<Text> fitted = ResizeTextTransformation::fittedToTextHeight(*text)) {
        dataSource.select(*fitted, std::nullopt, true);
        chosen = *fitted;
    }
    // A text in editing is stored when its edit ends.
    if (m_textAnnotationsManager->isEditing())
        m_textAnnotationsManager->replaceEditingText(chosen);
    else
        dataSource.update(chosen, true);
}

void MouseInteractionHandler::mouseMoved(const QPointF& point)
{
    assertMainThread("MouseInteractionHandler::mouseMoved");
    const auto dataSource = m_dataSource.lock();
    // During a press the drag code sets the cursor, and hovering must not override it.
    if (!dataSource || m_possibleMovement)
        return;
    const std::optional<AnnotationModel> selected = dataSource->selectedAnnotation();
    if (!selected)
        return;
    if (const auto cursor = CanvasCursorRules::hoverCursor(*selected, isTextEditing(), point))
        setCursor(*cursor);
}

void MouseInteractionHandler::applyColorToEditedText(const ModelColor& color)
{
    assertMainThread("MouseInteractionHandler::applyColorToEditedText");
    if (!isTextEditing())
        return;
    // Changes the text manager's copy and then shows it; the colour reaches the stored model when
    // the edit ends.
    m_textAnnotationsManager->updateEditingTextColor(color);
    // The dereference relies on the isTextEditing() check above.
    if (const auto dataSource = m_dataSource.lock())
        dataSource->select(*m_textAnnotationsManager->editingText(), std::nullopt, false);
}

void MouseInteractionHandler::legibilityButtonPressed(const QString& controlId)
{
    assertMainThread("MouseInteractionHandler::legibilityButtonPressed");
    const auto dataSource = m_dataSource.lock();
    if (!dataSource)
        return;
    std::optional<Text> text = controlledText(dataSource->selectedAnnotation(), modelId(controlId));
    if (!text)
        return;
    text->legibilityEffectEnabled = !text->legibilityEffectEnabled;
    // During an edit the text manager's copy must change as well, or ending the edit would bring
    // back the old setting. Otherwise the change is stored at once.
    if (isTextEditing()) {
        m_textAnnotationsManager->replaceEditingText(*text);
        dataSource->select(*text, std::nullopt, false);
    } else {
        dataSource->update(*text, true);
    }
}

void MouseInteractionHandler::emojiButtonPressed(const QString& controlId)
{
    assertMainThread("MouseInteractionHandler::emojiButtonPressed");
    const auto dataSource = m_dataSource.lock();
    if (!dataSource)
        return;
    const QString annotationId = modelId(controlId);
    // Used purely as a check: a button whose annotation is not the controlled selection opens no
    // picker.
    if (!controlledText(dataSource->selectedAnnotation(), annotationId))
        return;
    if (const auto renderer = m_renderer.lock())
        renderer->showEmojiPicker(annotationId);
}

void MouseInteractionHandler::updateMoveCursor(const AnnotationModel& model)
{
    // Figures give no cursor here, so moving one leaves the cursor as it was, whereas a resize
    // below sets one for any knob.
    if (const auto cursor = CanvasCursorRules::moveCursor(model))
        setCursor(*cursor);
}

void MouseInteractionHandler::updateResizeCursor(const KnobType& knob)
{
    setCursor(CanvasCursorRules::resizeCursor(knob));
}

void MouseInteractionHandler::setCursor(CanvasCursor cursor)
{
    if (const auto renderer = m_renderer.lock())
        renderer->setCursor(cursor);
}

} // namespace orvel
