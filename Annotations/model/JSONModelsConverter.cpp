/*
 * Converts between a flat list of annotation models and a document that holds one array per kind.
 * Writing sorts the models by their type, and rectangles further by their rectangle type; reading
 * joins the arrays again and fills in what records may leave out. The order between models of
 * different kinds is lost on the way, while their z positions are carried over. Reading measures a
 * text only when its record has no end point.
 */
#include "Annotations/model/JSONModelsConverter.h"

#include "Annotations/model/ModelIdentifier.h"
#include "Annotations/model/TextLayoutHelper.h"

namespace orvel {

namespace {

// Only a missing id is replaced; an empty one is kept as it is, and equal ids in a document are
// not told apart.
QString idOf(const std::optional<QString>& recordId)
{
    return recordId ? *recordId : newModelId();
}

Rect rectOf(RectModelType type, const JSONOriginToModel& record)
{
    return {type, idOf(record.id), record.color, record.zPosition, Rect::defaultLineWidth, record.origin, record.to};
}

Text textOf(const JSONTextModel& record, const TextParams& commonStyle)
{
    // The style must be completed before the text is measured, since the size depends on
    // attributes such as the font that may come from the common style.
    const TextParams style = record.style.updatedModelWithTextParamsIfNil(commonStyle);
    AnnotationPoint to;
    if (record.to) {
        to = *record.to;
    } else {
        // With the origin at (10, 20) and a measured size of 80 by 16, the text ends at (90, 36).
        const QSizeF size = TextLayoutHelper::textFrame(record.text, style.attributes(), true);
        to = {record.origin.x + size.width(), record.origin.y + size.height()};
    }
    return {.id = idOf(record.id),
            .zPosition = record.zPosition,
            .style = style,
            .legibilityEffectEnabled = record.legibilityEffectEnabled,
            .text = record.text,
            .origin = record.origin,
            .to = to,
            .displayEmojiPicker = false};
}

} // namespace

JSONSortedModel JSONModelsConverter::sortedModel(const std::vector<AnnotationModel>& models)
{
    JSONSortedModel document;
    for (const AnnotationModel& model : models) {
        if (const Rect* rect = model.as<Rect>()) {
            // The kind is written nowhere in the record, so the choice of array is all that keeps
            // a highlight from being read back as a plain rectangle.
            switch (rect->rectType) {
            case RectModelType::regular:
                document.rects.push_back(originToModel(*rect));
                break;
            case RectModelType::obfuscate:
                document.obfuscates.push_back(originToModel(*rect));
                break;
            case RectModelType::highlight:
                document.highlights.push_back(originToModel(*rect));
                break;
            }
        } else if (const Text* text = model.as<Text>()) {
            // The end point is always written here, so a text saved this way is not measured again
            // on reading. The values follow the order of the fields in JSONTextModel.
            document.texts.push_back({text->id, text->zPosition, text->origin, text->to, text->text, text->style,
                                      text->legibilityEffectEnabled});
        } else if (const Arrow* arrow = model.as<Arrow>()) {
            document.arrows.push_back(originToModel(*arrow));
        } else if (const Pen* pen = model.as<Pen>()) {
            document.pens.push_back({pen->id, pen->color, pen->zPosition, pen->points});
        } else if (const Number* number = model.as<Number>()) {
            document.numbers.push_back(
                {number->id, number->color, number->zPosition, number->origin, number->to, number->value});
        }
    }
    return document;
}

SortedDataDeserializationResult JSONModelsConverter::deserializationResult(const JSONSortedModel& document)
{
    std::vector<AnnotationModel> models;
    // One allocation covers all seven arrays; a new kind should be added to this sum as well as to
    // the loops below.
    models.reserve(document.arrows.size() + document.pens.size() + document.rects.size()
                   + document.obfuscates.size() + document.highlights.size() + document.numbers.size()
                   + document.texts.size());
    for (const JSONOriginToModel& record : document.arrows) {
        models.push_back(Arrow{idOf(record.id), record.color, record.zPosition, Arrow::defaultLineWidth,
                               record.origin, record.to});
    }
    for (const JSONPenModel& record : document.pens)
        models.push_back(Pen{idOf(record.id), record.color, record.zPosition, record.points, Pen::defaultLineWidth});
    for (const JSONOriginToModel& record : document.rects)
        models.push_back(rectOf(RectModelType::regular, record));
    for (const JSONOriginToModel& record : document.obfuscates)
        models.push_back(rectOf(RectModelType::obfuscate, record));
    for (const JSONOriginToModel& record : document.highlights)
        models.push_back(rectOf(RectModelType::highlight, record));
    for (const JSONNumberModel& record : document.numbers)
        models.push_back(Number{idOf(record.id), record.color, record.zPosition, record.origin, record.to, record.number});
    for (const JSONTextModel& record : document.texts)
        models.push_back(textOf(record, document.style));
    // The common style is returned as the document has it, although the texts have already taken
    // their unset fields from it.
    return {std::move(models), document.style};
}

} // namespace orvel
