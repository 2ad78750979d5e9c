#pragma once

// The annotation document: one JSON object that sorts the annotations by kind
// into one array per kind, and a common text style. No record carries a type
// tag; the array that holds a record gives its kind. Line widths and a text's
// emoji-picker flag are not part of the document.

#include "Annotations/model/AnnotationPoint.h"
#include "Annotations/model/JsonFields.h"
#include "Annotations/model/ModelCoding.h"
#include "Annotations/model/ModelColor.h"
#include "Annotations/model/TextParams.h"

#include <QString>
#include <QtGlobal>

#include <optional>
#include <vector>

namespace orvel {

// The record of an arrow or of a rectangle of any kind.
struct JSONOriginToModel {
    std::optional<QString> id;
    ModelColor color;
    double zPosition = 0.0;
    AnnotationPoint origin;
    AnnotationPoint to;

    bool operator==(const JSONOriginToModel&) const = default;
};

// The record of a numbered badge; "number" is the value it shows.
struct JSONNumberModel {
    std::optional<QString> id;
    ModelColor color;
    double zPosition = 0.0;
    AnnotationPoint origin;
    AnnotationPoint to;
    qint64 number = 0;

    bool operator==(const JSONNumberModel&) const = default;
};

// The record of a pen stroke; its points may be empty.
struct JSONPenModel {
    std::optional<QString> id;
    ModelColor color;
    double zPosition = 0.0;
    std::vector<AnnotationPoint> points;

    bool operator==(const JSONPenModel&) const = default;
};

// The record of a text. It has no colour of its own: a text's colour is its
// style's foreground colour. Without "to" the reader measures the text.
struct JSONTextModel {
    std::optional<QString> id;
    double zPosition = 0.0;
    AnnotationPoint origin;
    std::optional<AnnotationPoint> to;
    QString text;
    TextParams style;
    bool legibilityEffectEnabled = false;

    bool operator==(const JSONTextModel&) const = default;
};

// The whole document. All eight members are required on reading and always
// written; a kind without annotations is an empty array.
struct JSONSortedModel {
    TextParams style;
    std::vector<JSONTextModel> texts;
    std::vector<JSONOriginToModel> arrows;
    std::vector<JSONPenModel> pens;
    std::vector<JSONOriginToModel> rects;
    std::vector<JSONOriginToModel> obfuscates;
    std::vector<JSONOriginToModel> highlights;
    std::vector<JSONNumberModel> numbers;

    bool operator==(const JSONSortedModel&) const = default;
};

template<>
struct JsonFields<JSONOriginToModel> {
    static constexpr std::tuple list{
        field("id", &JSONOriginToModel::id),
        field("color", &JSONOriginToModel::color),
        field("zPosition", &JSONOriginToModel::zPosition),
        field("origin", &JSONOriginToModel::origin),
        field("to", &JSONOriginToModel::to),
    };
};

template<>
struct JsonFields<JSONNumberModel> {
    static constexpr std::tuple list{
        field("id", &JSONNumberModel::id),
        field("color", &JSONNumberModel::color),
        field("zPosition", &JSONNumberModel::zPosition),
        field("origin", &JSONNumberModel::origin),
        field("to", &JSONNumberModel::to),
        field("number", &JSONNumberModel::number),
    };
};

template<>
struct JsonFields<JSONPenModel> {
    static constexpr std::tuple list{
        field("id", &JSONPenModel::id),
        field("color", &JSONPenModel::color),
        field("zPosition", &JSONPenModel::zPosition),
        field("points", &JSONPenModel::points),
    };
};

template<>
struct JsonFields<JSONTextModel> {
    static constexpr std::tuple list{
        field("id", &JSONTextModel::id),
        field("zPosition", &JSONTextModel::zPosition),
        field("origin", &JSONTextModel::origin),
        field("to", &JSONTextModel::to),
        field("text", &JSONTextModel::text),
        field("style", &JSONTextModel::style),
        field("legibilityEffectEnabled", &JSONTextModel::legibilityEffectEnabled),
    };
};

template<>
struct JsonFields<JSONSortedModel> {
    static constexpr std::tuple list{
        field("style", &JSONSortedModel::style),
        field("texts", &JSONSortedModel::texts),
        field("arrows", &JSONSortedModel::arrows),
        field("pens", &JSONSortedModel::pens),
        field("rects", &JSONSortedModel::rects),
        field("obfuscates", &JSONSortedModel::obfuscates),
        field("highlights", &JSONSortedModel::highlights),
        field("numbers", &JSONSortedModel::numbers),
    };
};

} // namespace orvel
