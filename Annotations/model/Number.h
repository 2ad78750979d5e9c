#pragma once

#include "Annotations/model/AnnotationPoint.h"
#include "Annotations/model/ModelColor.h"

#include <QString>
#include <QtGlobal>

namespace orvel {

// A numbered badge drawn in the box spanned by two opposite corners.
struct Number {
    QString id;
    ModelColor color;
    double zPosition = 0.0;
    AnnotationPoint origin;
    AnnotationPoint to;
    qint64 value = 0;

    bool operator==(const Number&) const = default;

    struct Mocks {
        // Red badge 1 in the box (120, 120)-(200, 200) at z position 10; a
        // fresh id on every call.
        static Number mock();
    };
};

} // namespace orvel
