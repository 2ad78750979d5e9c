/*
 * Runs one text edit at a time on two copies of the text: the one being edited and the one the
 * edit began with. Strings from the source's publisher are measured into a new box, stored, and
 * then handed to the callback given at the start. Ending compares the two copies to tell whether
 * anything changed, then clears them. The source is locked anew for each use, since it may go away
 * during an edit.
 */
#include "Annotations/canvas/text/TextAnnotationsManager.h"

#include "Annotations/model/TextLayoutHelper.h"
#include "Platform/dispatch/MainQueue.h"

#include <algorithm>
#include <cmath>

namespace orvel {

Text TextAnnotationsManager::makeNewText(const TextParams& style, const AnnotationPoint& origin,
                                         const ModelColor& color, double zPosition)
{
    Text text{.zPosition = zPosition, .style = style.updatedWithColor(color), .origin = origin};
    // The empty string still measures one letter, so the box has a size before anything is typed.
    // With a letter of 9 by 20 and an origin of (100, 50), `to` is (109, 70).
    const QSizeF letter = TextLayoutHelper::textFrame(QString(), text.style.attributes(), true);
    text.to = {origin.x + letter.width(), origin.y + letter.height()};
    return text;
}

bool TextAnnotationsManager::hasChanges(const std::optional<Text>& initial, const std::optional<Text>& current)
{
    if (!initial || !current)
        return false;
    return initial->text != current->text || initial->style != current->style
        || initial->frame() != current->frame()
        || initial->legibilityEffectEnabled != current->legibilityEffectEnabled;
}

void TextAnnotationsManager::beginEditing(const Text& text, bool createMode, bool displayEmojiPicker,
                                          UpdatedTextCallback updated)
{
    assertMainThread("TextAnnotationsManager::beginEditing");
    // Only ever raised here: beginning again without create mode leaves a new text marked as new
    // until endEditing.
    if (createMode)
        m_createMode = true;
    Text editing = text;
    editing.displayEmojiPicker = displayEmojiPicker;
    m_editingText = editing;
    m_initialTextModel = editing;

    // The previous subscription is dropped before the source is asked for the next, so strings of
    // the old editor cannot land in the new text.
    m_editCancellable = Cancellable();
    if (const auto source = m_source.lock()) {
        if (const std::optional<Publisher<QString>> strings = source->beginTextEditing(editing, displayEmojiPicker)) {
            // The subscription ends with this object, which owns it.
            m_editCancellable = strings->sink([this](const QString& string) { receiveEditedString(string); });
        }
    }
    m_updatedTextAnnotationClosure = std::move(updated);
}

void TextAnnotationsManager::replaceEditingText(const Text& text)
{
    // The initial copy stays as it was, so a move or restyle during the edit counts as a change.
    m_editingText = text;
}

void TextAnnotationsManager::rescaleEditing(const std::function<Text(const Text&)>& scaled)
{
    if (!m_editingText)
        return;
    // Both copies are scaled alike, so a canvas that merely changed size does not make the edit
    // look changed.
    m_editingText = scaled(*m_editingText);
    if (m_initialTextModel)
        m_initialTextModel = scaled(*m_initialTextModel);
}

void TextAnnotationsManager::updateEditingTextColor(const ModelColor& color)
{
    if (m_editingText)
        m_editingText->setColor(color);
}

TextAnnotationsManager::EditResult TextAnnotationsManager::endEditing()
{
    assertMainThread("TextAnnotationsManager::endEditing");
    if (!m_editingText)
        return {};
    m_createMode = false;
    return finishEditing(*m_editingText);
}

// The parameter may refer to m_editingText itself, as it does from endEditing, so it must not be
// read after resetEditState.
TextAnnotationsManager::EditResult TextAnnotationsManager::finishEditing(const Text& text)
{
    // Unsubscribes before the source closes its editor, so nothing sent while closing is taken for
    // typing.
    m_editCancellable = Cancellable();
    if (const auto source = m_source.lock())
        source->endTextEditing(text);
    EditResult result;
    if (m_editingText) {
        Text finished = *m_editingText;
        finished.displayEmojiPicker = false;
        result = {finished, hasChanges(m_initialTextModel, finished)};
    }
    resetEditState();
    return result;
}

void TextAnnotationsManager::resetEditState()
{
    m_updatedTextAnnotationClosure = nullptr;
    m_editingText.reset();
    m_initialTextModel.reset();
}

void TextAnnotationsManager::receiveEditedString(const QString& string)
{
    // What the user types stays out of every output and log.
    if (!m_editingText)
        return;
    // Stored before the callback runs, so a callback that reads editingText() finds the same
    // version it was given.
    m_editingText = updatedText(*m_editingText, string);
    if (m_updatedTextAnnotationClosure)
        m_updatedTextAnnotationClosure(*m_editingText);
}

Text TextAnnotationsManager::updatedText(const Text& text, const QString& string) const
{
    // Needs a live source: without one qFatal ends the program.
    const auto source = m_source.lock();
    if (!source)
        qFatal("Text annotations source is absent");
    const TextAttributes attributes = text.style.attributes();
    const QRectF box = text.frame();
    const std::optional<QRectF> bounds = source->canvasBounds();
    const std::optional<qreal> room =
        bounds ? std::optional<qreal>(bounds->right() - rightMargin - box.left()) : std::nullopt;
    // A box that wraps its text keeps its width. One that holds its text
    // unwrapped (new, or typed up to the margin) wraps at the margin: so a
    // string pasted at once is set as the same letters typed would be.
    const bool wraps = TextLayoutHelper::lineWidth(text.text, attributes, box.width()).has_value();
    const double wrappedWidth = wraps || !room ? box.width() : std::max(box.width(), *room);
    // Set where it would wrap first: that one layout measures it unwrapped
    // too, as shaping a text with many emoji is slow.
    const double wrappedHeight = TextLayoutHelper::textHeight(string, attributes, wrappedWidth);
    const QSizeF natural = TextLayoutHelper::textFrame(string, attributes, true);
    double width = natural.width();
    double height = natural.height();
    // With a canvas ending at 400 and a box starting at 100, the room is 400 - 10 - 100 = 290. An
    // unwrapped box takes a natural width of 200 as it is; a natural width of 350 is wrapped at
    // 290, with the height measured for that width. Without canvas bounds the natural size is
    // always used.
    if (room && *room < width) {
        width = wrappedWidth;
        height = wrappedHeight;
    }
    Text updated = text;
    updated.text = string;
    updated.origin = {box.left(), box.top()};
    updated.to = {box.left() + width, box.top() + height};
    return keptOnCanvas(updated);
}

Text TextAnnotationsManager::keptOnCanvas(const Text& text) const
{
    const auto source = m_source.lock();
    const std::optional<QRectF> bounds = source ? source->canvasBounds() : std::nullopt;
    // In an empty canvas the moves below would pull the box to its corner, so the position is left
    // alone.
    if (!bounds || bounds->isEmpty())
        return text;
    QRectF box = text.frame();
    // The order decides which edges win when the box is larger than the canvas. On a canvas from 0
    // to 300, a box from 50 to 450 first moves up to -100, then back to 0, so its top stays
    // visible and its bottom runs over.
    box.moveBottom(std::min(box.bottom(), bounds->bottom()));
    box.moveRight(std::min(box.right(), bounds->right()));
    box.moveTop(std::max(box.top(), bounds->top()));
    box.moveLeft(std::max(box.left(), bounds->left()));
    Text kept = text;
    kept.setFrame(box);
    return kept;
}

} // namespace orvel
