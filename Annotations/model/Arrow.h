#pragma once

#include "Annotations/model/AnnotationPoint.h"
#include "Annotations/model/ModelColor.h"

#include <QString>

namespace orvel {

// An arrow from its tail `origin` to its tip `to`; shaft and head are sized
// from the line width.
struct Arrow {
    static constexpr double defaultLineWidth = 5.0;

    QString id;
    ModelColor color;
    double zPosition = 0.0;
    double lineWidth = defaultLineWidth;
    AnnotationPoint origin;
    AnnotationPoint to;

    bool operator==(const Arrow&) const = default;

    struct Mocks {
        // Green, from (10, 10) to (80, 80); a fresh id on every call.
        static Arrow mock();
    };
};

} // namespace orvel
