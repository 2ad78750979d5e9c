#pragma once

#include "Annotations/render/layers/Layer.h"
#include "Annotations/render/layers/PixelGridPicture.h"
#include "Annotations/render/layers/TextGlyphs.h"

#include <QFont>
#include <QString>

#include <optional>

namespace orvel {

// A layer that shows one line of text at the top of its frame.
class TextLayer : public Layer {
public:
    QString string() const { return m_string; }
    void setString(const QString& string) { m_string = string; }

    QFont font() const { return m_font; }
    void setFont(const QFont& font) { m_font = font; }

    // In canvas points.
    qreal fontSize() const { return m_fontSize; }
    void setFontSize(qreal size) { m_fontSize = size; }

    Qt::Alignment alignment() const { return m_alignment; }
    void setAlignment(Qt::Alignment alignment) { m_alignment = alignment; }

    QColor foregroundColor() const { return m_foregroundColor; }
    void setForegroundColor(const QColor& color) { m_foregroundColor = color; }

protected:
    void drawContents(QPainter& painter) const override;
    // The frame and the line of text, which may stick out of it.
    QRectF contentBounds() const override;

private:
    // Everything that decides the pixels of the line, from the frame's top left.
    struct Line {
        QString string;
        QFont font;
        qreal fontSize = 0;
        Qt::Alignment alignment;
        QColor color;
        QSizeF frameSize;

        bool operator==(const Line&) const = default;
    };
    // The glyphs of a line, from the frame's top left.
    struct Outline {
        Line line;
        TextGlyphs glyphs;
    };

    const Outline& outline() const;

    QString m_string;
    QFont m_font;
    qreal m_fontSize = 36;
    Qt::Alignment m_alignment = Qt::AlignLeft;
    QColor m_foregroundColor = Qt::white;
    mutable std::optional<Outline> m_outline;
    mutable PixelGridPicture m_picture;
};

} // namespace orvel
