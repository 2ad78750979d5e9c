#pragma once

#include "Annotations/canvas/settings/ObfuscateType.h"
#include "Annotations/model/CanvasItemType.h"
#include "Annotations/model/ModelColor.h"
#include "Annotations/model/TextParams.h"
#include "Platform/reactive/Subject.h"

#include <optional>

// In a namespace of their own: the application has settings and analytics of
// its own, and the editor uses both.
namespace orvel::annotations {

// The host's controls of one canvas: the tool a drag creates (none for no
// tool), the colour of new annotations, the style of new texts, the fill of
// obfuscation areas and whether the canvas takes the mouse. The host sends on
// the subjects (or through the setters, which only send) and may read their
// present values. In return it hears when a text is being edited and when the
// emoji picker is open; those two are events, lost when nobody listens.
class Settings {
public:
    const CurrentValueSubject<bool>& isUserInteractionEnabled() const { return m_isUserInteractionEnabled; }
    const CurrentValueSubject<ObfuscateType>& obfuscateType() const { return m_obfuscateType; }
    const CurrentValueSubject<std::optional<CanvasItemType>>& currentAnnotationTypeSubject() const
    {
        return m_currentAnnotationType;
    }
    const CurrentValueSubject<ModelColor>& createColorSubject() const { return m_createColor; }
    const CurrentValueSubject<TextParams>& textStyleSubject() const { return m_textStyle; }

    Publisher<bool> textViewIsEditingPublisher() const { return m_textViewIsEditing.publisher(); }
    Publisher<bool> emojiPickerIsPresentedPublisher() const { return m_emojiPickerIsPresented.publisher(); }

    void setIsUserInteractionEnabled(bool isEnabled) const { m_isUserInteractionEnabled.send(isEnabled); }
    void setObfuscateType(const ObfuscateType& type) const { m_obfuscateType.send(type); }
    void setCurrentAnnotationType(std::optional<CanvasItemType> type) const { m_currentAnnotationType.send(type); }
    void setColor(const ModelColor& color) const { m_createColor.send(color); }
    void setTextStyle(const TextParams& style) const { m_textStyle.send(style); }

    // What the canvas reports, passed on to the host's publishers above.
    void reportTextViewIsEditing(bool isEditing) const { m_textViewIsEditing.send(isEditing); }
    void reportEmojiPickerIsPresented(bool isPresented) const { m_emojiPickerIsPresented.send(isPresented); }

private:
    CurrentValueSubject<bool> m_isUserInteractionEnabled{true};
    CurrentValueSubject<ObfuscateType> m_obfuscateType{ObfuscateType::solid()};
    CurrentValueSubject<std::optional<CanvasItemType>> m_currentAnnotationType{CanvasItemType::arrow};
    CurrentValueSubject<ModelColor> m_createColor{ModelColors::orange};
    CurrentValueSubject<TextParams> m_textStyle{TextParams::defaultFont()};
    PassthroughSubject<bool> m_textViewIsEditing;
    PassthroughSubject<bool> m_emojiPickerIsPresented;
};

} // namespace orvel::annotations
