#pragma once

#include "Annotations/render/renderer/RendererCanvas.h"
#include "Platform/reactive/Subject.h"

#include <QObject>
#include <QStringList>

#include <optional>
#include <vector>

namespace orvel::testing {

// A canvas that draws nothing and writes down every call the renderer makes,
// in order, as one readable line each, e.g. "renderShape(A, regular, z 2)" or
// "renderSelectionDrawables(T_10, T_20)" (a list of knobs alone is sorted,
// since knobs come in no defined order). The full arguments of shapes,
// numbers, texts and selections are kept too.
class RecordingCanvas : public QObject, public RendererCanvas {
    Q_OBJECT

public:
    struct Shape {
        QString id;
        RectModelType rectType;
        QPainterPath path;
        LayerUISettings style;
        qreal zPosition;
    };

    void renderShape(const QString& id, RectModelType rectType, const QPainterPath& path, const LayerUISettings& style,
                     qreal zPosition) override;
    void renderNumber(const NumberShape& number, qreal fontSize) override;
    void renderText(const Text& text, std::optional<TextRenderingType> renderingType) override;
    std::optional<Publisher<QString>> beginTextEditing(const QString& id) override;
    void endTextEditing(const QString& id) override;
    void removeDrawable(const QString& id) override;
    void removeAllDrawables() override;
    void renderSelectionDrawables(const std::vector<Selection>& selections) override;
    void removeSelectionDrawables(const std::vector<Selection>& selections) override;
    void setCursor(CanvasCursor cursor) override;
    void showEmojiPicker(const QString& id) override;
    void updateDashAnimation(const QString& id, const PenSelectionDash& animation, bool remove) override;
    void updateObfuscation(const ObfuscationFill& fill) override;
    QRectF bounds() const override { return m_bounds; }

    void setBounds(const QRectF& bounds) { m_bounds = bounds; }
    // The text editing answers only for this id, or for every id once
    // setEveryTextEditable() was called.
    void setEditableTextId(const QString& id) { m_editableTextId = id; }
    void setEveryTextEditable() { m_everyTextEditable = true; }
    const PassthroughSubject<QString>& textChanges() const { return m_textChanges; }

    QStringList calls;
    std::vector<Shape> shapes;
    std::vector<std::pair<NumberShape, qreal>> numbers;
    std::vector<std::pair<Text, std::optional<TextRenderingType>>> texts;
    std::vector<std::vector<Selection>> renderedSelections;
    std::vector<PenSelectionDash> dashes;

private:
    QRectF m_bounds;
    QString m_editableTextId;
    bool m_everyTextEditable = false;
    PassthroughSubject<QString> m_textChanges;
};

QString toString(std::optional<TextRenderingType> type);
QString toString(CanvasCursor cursor);

} // namespace orvel::testing
