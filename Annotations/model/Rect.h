#pragma once

#include "Annotations/model/AnnotationPoint.h"
#include "Annotations/model/ModelColor.h"
#include "Annotations/model/RectModelType.h"

#include <QString>

namespace orvel {

// A rectangle annotation of one of three kinds. `origin` and `to` are two
// opposite corners in either order; the rectangle is their normalised box.
struct Rect {
    static constexpr double defaultLineWidth = 5.0;

    RectModelType rectType = RectModelType::regular;
    QString id;
    ModelColor color;
    double zPosition = 0.0;
    double lineWidth = defaultLineWidth;
    AnnotationPoint origin;
    AnnotationPoint to;

    bool operator==(const Rect&) const = default;

    // Samples with z position 0 and line width 5; a fresh id on every call.
    struct Mocks {
        static Rect mockRegular();
        static Rect mockObfuscate();
        static Rect mockHighlight();
        static Rect mockHighlight2();
        static Rect mockHighlight3();
        static Rect mockRegularAsHighlight();
    };
};

} // namespace orvel
