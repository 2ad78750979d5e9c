#pragma once

#include "Annotations/model/AnnotationPoint.h"
#include "Annotations/model/ModelColor.h"
#include "Annotations/model/Text.h"
#include "Annotations/model/TextParams.h"
#include "Annotations/render/renderer/TextAnnotationsSource.h"
#include "Platform/reactive/Cancellable.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace orvel {

// Keeps the state of the one text of a canvas that is being typed into. It
// makes new texts, begins and ends an edit through its source (the renderer,
// held weakly), follows every change of the typed string and grows the text's
// box with it: to the right at the text's natural width until the box would
// come within 10 points of the canvas's right edge, then wrapped at that
// margin (a box that already wraps its text keeps its width), growing
// downwards; a box that would grow past the canvas's
// bottom moves up instead, so that what is typed stays to be seen. The typed
// text itself is never logged. Main thread only.
class TextAnnotationsManager {
public:
    using UpdatedTextCallback = std::function<void(const Text&)>;

    // What an ended edit leaves: the final text, and whether it differs from
    // the text at the start of the edit.
    struct EditResult {
        std::optional<Text> text;
        bool hasChanges = false;
    };

    static constexpr double rightMargin = 10;

    TextAnnotationsManager() = default;
    // The edit's subscription calls back into this object.
    TextAnnotationsManager(const TextAnnotationsManager&) = delete;
    TextAnnotationsManager& operator=(const TextAnnotationsManager&) = delete;

    // A new, empty text in the style with the colour as its foreground, its
    // box one letter "a" wide and one line high from the origin.
    static Text makeNewText(const TextParams& style, const AnnotationPoint& origin, const ModelColor& color,
                            double zPosition);

    // Whether the edit changed the text's string, style, box or outline; the
    // z position and the emoji flag do not count. False when either is absent.
    static bool hasChanges(const std::optional<Text>& initial, const std::optional<Text>& current);

    void setSource(std::weak_ptr<TextAnnotationsSource> source) { m_source = std::move(source); }

    // The style of the texts made from now on.
    const TextParams& textStyle() const { return m_textStyle; }
    void setTextStyle(const TextParams& style) { m_textStyle = style; }

    // Set by a begin in create mode (a text just made and not yet stored),
    // cleared by the next end.
    bool createMode() const { return m_createMode; }
    bool isEditing() const { return m_editingText.has_value(); }
    const std::optional<Text>& editingText() const { return m_editingText; }
    // Whether the edit in progress changed its text (hasChanges).
    bool editHasChanges() const { return hasChanges(m_initialTextModel, m_editingText); }

    // Starts editing the text (replacing any edit in progress): each change
    // of its string grows it and goes to the callback.
    void beginEditing(const Text& text, bool createMode, bool displayEmojiPicker, UpdatedTextCallback updated);
    // The text in editing was moved, resized or restyled; the edit goes on
    // from that version.
    void replaceEditingText(const Text& text);
    // The text in editing, and the one the edit started from, as `scaled`
    // makes them: the canvas they lie on grew or shrank, and the edit goes on
    // at the new size. Nothing when no edit runs.
    void rescaleEditing(const std::function<Text(const Text&)>& scaled);
    // The text in editing takes the colour; it is not drawn nor stored here.
    void updateEditingTextColor(const ModelColor& color);
    // Ends the edit; nothing and no change when none runs.
    EditResult endEditing();

    // The text with the string, its box rebuilt from its top-left corner by
    // the growth rule above.
    Text updatedText(const Text& text, const QString& string) const;
    // The text moved, its size kept, so that its box ends on the canvas: up
    // from the bottom edge and left from the right one, never past the top
    // or the left edge. As it is without a canvas.
    Text keptOnCanvas(const Text& text) const;

private:
    EditResult finishEditing(const Text& text);
    void receiveEditedString(const QString& string);
    void resetEditState();

    TextParams m_textStyle = TextParams::defaultFont();
    std::weak_ptr<TextAnnotationsSource> m_source;
    Cancellable m_editCancellable;
    std::optional<Text> m_initialTextModel;
    std::optional<Text> m_editingText;
    UpdatedTextCallback m_updatedTextAnnotationClosure;
    bool m_createMode = false;
};

} // namespace orvel
