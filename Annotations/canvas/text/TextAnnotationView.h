#pragma once

#include "Annotations/canvas/text/TextView.h"
#include "Annotations/model/TextAttributes.h"
#include "Annotations/render/layers/DrawableElement.h"
#include "Platform/reactive/Subject.h"

#include <QRectF>
#include <QWidget>

namespace orvel {

class TextAnnotationLayer;

// Lies over a text annotation while the user types it: the size of the
// text's frame on the canvas, transparent, holding the TextView. It reports
// the whole string after every change. Main thread only.
class TextAnnotationView : public QWidget, public DrawableElement {
public:
    explicit TextAnnotationView(QWidget* parent = nullptr);

    QString id() const override { return m_id; }
    void setId(const QString& id) override { m_id = id; }

    TextView* textView() const { return m_textView; }
    QString text() const;
    // Sets the string without reporting it as typed; typing goes on at its end.
    void setText(const QString& text);

    // Takes the id, frame, string and attributes of the painted text. A
    // string equal to the one typed is left alone, with its selection.
    void configure(const TextAnnotationLayer& text);
    // The frame of the painted text on the canvas, and where its lines wrap.
    void setFrame(const TextAnnotationLayer& text);
    // The font, and the colour of the insertion point; without a colour of
    // its own a text has the annotations' default colour.
    void applyAttributes(const TextAttributes& attributes);
    void setEditing(bool editing);

    // Sends the whole string after every change typed into the text view.
    const PassthroughSubject<QString>& textDidChangedSubject() const { return m_textDidChanged; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QString m_id;
    PassthroughSubject<QString> m_textDidChanged;
    TextView* m_textView;
    bool m_settingText = false;
};

} // namespace orvel
