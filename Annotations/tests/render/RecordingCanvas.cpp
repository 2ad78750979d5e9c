/*
 * Turns each drawing request into one line of text in calls, so that a test can compare a whole
 * sequence of requests with a list of strings. Arguments that do not fit in a line, such as paths
 * and styles, go into separate lists in the same order. These lists are logs and not the current
 * state of a canvas: a removal adds a line but erases nothing, so tests that reuse a canvas clear
 * what they compare. Only beginTextEditing gives an answer that depends on how the test set the
 * canvas up.
 */
#include "Annotations/tests/render/RecordingCanvas.h"

namespace orvel::testing {

namespace {

// Knobs come in no defined order, so a list of knobs alone is sorted; other
// decorations keep the order in which they came.
QString idList(const std::vector<Selection>& selections)
{
    QStringList ids;
    // Stays true for an empty list, which then joins to nothing, so clearing a selection reads
    // "renderSelectionDrawables()". The sort compares text, so "T_10" would come before "T_2".
    bool onlyKnobs = true;
    for (const Selection& selection : selections) {
        ids.append(selectionId(selection));
        onlyKnobs = onlyKnobs && std::holds_alternative<Knob>(selection);
    }
    if (onlyKnobs)
        ids.sort();
    return ids.join(QStringLiteral(", "));
}

} // namespace

QString toString(std::optional<TextRenderingType> type)
{
    // A missing hint gets a word of its own, so that "renderText(T, none)" differs visibly from a
    // request with a hint.
    if (!type)
        return QStringLiteral("none");
    switch (*type) {
    case TextRenderingType::newModel:
        return QStringLiteral("newModel");
    case TextRenderingType::resize:
        return QStringLiteral("resize");
    case TextRenderingType::scale:
        return QStringLiteral("scale");
    case TextRenderingType::textEditingUpdate:
        return QStringLiteral("textEditingUpdate");
    }
    // Reached only by a value outside the listed enumerators. The switch has no default, which
    // lets compilers warn when an enumerator is added but not handled.
    return {};
}

QString toString(CanvasCursor cursor)
{
    switch (cursor) {
    case CanvasCursor::arrow:
        return QStringLiteral("arrow");
    case CanvasCursor::move:
        return QStringLiteral("move");
    case CanvasCursor::resize:
        return QStringLiteral("resize");
    case CanvasCursor::scale:
        return QStringLiteral("scale");
    case CanvasCursor::text:
        return QStringLiteral("text");
    }
    return {};
}

void RecordingCanvas::renderShape(const QString& id, RectModelType rectType, const QPainterPath& path,
                                  const LayerUISettings& style, qreal zPosition)
{
    // The first arg call fills %1 and %2 in one pass, so a percent sign in the id is not taken for
    // a marker; the second fills %3. A whole number prints without decimals, so z 2.0 reads "z 2".
    calls.append(QStringLiteral("renderShape(%1, %2, z %3)").arg(id, orvel::toString(rectType)).arg(zPosition));
    shapes.push_back({id, rectType, path, style, zPosition});
}

void RecordingCanvas::renderNumber(const NumberShape& number, qreal fontSize)
{
    calls.append(QStringLiteral("renderNumber(%1, %2, font %3)").arg(number.id).arg(number.value).arg(fontSize));
    numbers.emplace_back(number, fontSize);
}

void RecordingCanvas::renderText(const Text& text, std::optional<TextRenderingType> renderingType)
{
    calls.append(QStringLiteral("renderText(%1, %2)").arg(text.id, toString(renderingType)));
    texts.emplace_back(text, renderingType);
}

std::optional<Publisher<QString>> RecordingCanvas::beginTextEditing(const QString& id)
{
    // Recorded before the decision below, so a refused request also shows up in calls.
    calls.append(QStringLiteral("beginTextEditing(%1)").arg(id));
    // The flag overrides the single id. An unset result tells the caller that no editing started;
    // otherwise the publisher forwards what the test sends through textChanges().
    if (!m_everyTextEditable && id != m_editableTextId)
        return std::nullopt;
    return m_textChanges.publisher();
}

void RecordingCanvas::endTextEditing(const QString& id)
{
    calls.append(QStringLiteral("endTextEditing(%1)").arg(id));
}

void RecordingCanvas::removeDrawable(const QString& id)
{
    calls.append(QStringLiteral("removeDrawable(%1)").arg(id));
}

void RecordingCanvas::removeAllDrawables()
{
    calls.append(QStringLiteral("removeAllDrawables()"));
}

void RecordingCanvas::renderSelectionDrawables(const std::vector<Selection>& selections)
{
    calls.append(QStringLiteral("renderSelectionDrawables(%1)").arg(idList(selections)));
    // Keeps the list in the order it arrived, unlike the line above, where knobs may be sorted.
    renderedSelections.push_back(selections);
}

void RecordingCanvas::removeSelectionDrawables(const std::vector<Selection>& selections)
{
    calls.append(QStringLiteral("removeSelectionDrawables(%1)").arg(idList(selections)));
}

void RecordingCanvas::setCursor(CanvasCursor cursor)
{
    calls.append(QStringLiteral("setCursor(%1)").arg(toString(cursor)));
}

void RecordingCanvas::showEmojiPicker(const QString& id)
{
    calls.append(QStringLiteral("showEmojiPicker(%1)").arg(id));
}

void RecordingCanvas::updateDashAnimation(const QString& id, const PenSelectionDash& animation, bool remove)
{
    calls.append(QStringLiteral("updateDashAnimation(%1, %2)").arg(id, remove ? u"remove" : u"add"));
    // Stored for removals as well as additions; only the line in calls tells the two apart.
    dashes.push_back(animation);
}

void RecordingCanvas::updateObfuscation(const ObfuscationFill& fill)
{
    // QColor::name() gives #rrggbb without alpha, so black reads "#000000" and two colours that
    // differ only in opacity give the same line. For an image only the fact that one came is kept.
    calls.append(std::holds_alternative<QColor>(fill)
                     ? QStringLiteral("updateObfuscation(color %1)").arg(std::get<QColor>(fill).name())
                     : QStringLiteral("updateObfuscation(image)"));
}

} // namespace orvel::testing
