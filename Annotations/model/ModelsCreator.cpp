/*
 * Turns the two ends of a drag into a complete annotation value by switching on the canvas kind.
 * The three rectangle kinds go through one helper and differ only in the type handed to it.
 */
#include "Annotations/model/ModelsCreator.h"

#include "Annotations/model/ModelIdentifier.h"

namespace orvel {

namespace {

Rect makeRect(RectModelType type, const AnnotationPoint& start, const AnnotationPoint& end, double zPosition,
              const ModelColor& color)
{
    // The initialisers are positional and must follow the field order of Rect, where the type
    // precedes the id.
    return {type, newModelId(), color, zPosition, Rect::defaultLineWidth, start, end};
}

} // namespace

std::optional<AnnotationModel> ModelsCreator::createModel(CanvasItemType type, const AnnotationPoint& start,
                                                          const AnnotationPoint& end, double zPosition,
                                                          const ModelColor& color)
{
    switch (type) {
    case CanvasItemType::arrow:
        return Arrow{newModelId(), color, zPosition, Arrow::defaultLineWidth, start, end};
    case CanvasItemType::pen:
        return Pen{newModelId(), color, zPosition, {start, end}, Pen::defaultLineWidth};
    case CanvasItemType::rect:
        return makeRect(RectModelType::regular, start, end, zPosition, color);
    case CanvasItemType::obfuscate:
        return makeRect(RectModelType::obfuscate, start, end, zPosition, color);
    case CanvasItemType::highlight:
        return makeRect(RectModelType::highlight, start, end, zPosition, color);
    case CanvasItemType::text:
    case CanvasItemType::number:
        return std::nullopt;
    }
    // Reached only when the value matches no enumerator; having no default label lets compilers
    // warn about an unhandled kind.
    return std::nullopt;
}

} // namespace orvel
