#pragma once

#include "Annotations/model/AnnotationPoint.h"
#include "Annotations/model/ModelColor.h"

#include <QString>

#include <vector>

namespace orvel {

// A free-hand stroke through its points in the order they were drawn.
struct Pen {
    static constexpr double defaultLineWidth = 5.0;

    QString id;
    ModelColor color;
    double zPosition = 0.0;
    std::vector<AnnotationPoint> points;
    double lineWidth = defaultLineWidth;

    bool operator==(const Pen&) const = default;

    struct Mocks {
        // A fuschia stroke through three points; a fresh id on every call.
        static Pen mock();
    };
};

} // namespace orvel
