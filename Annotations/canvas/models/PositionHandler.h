#pragma once

#include "Annotations/canvas/models/PositionHandlerDataSource.h"

#include <memory>
#include <vector>

namespace orvel {

// The largest zPosition of the models; 0 when there are none.
double highestZPosition(const std::vector<AnnotationModel>& models);

// Decides the stacking order of new annotations and of a pressed one: a new
// annotation goes above all others, and a pressed one is raised there unless
// it already is at the top or is an obfuscation or highlight area, which
// stay where they are. Main thread only.
class PositionHandler {
public:
    void setDataSource(std::weak_ptr<PositionHandlerDataSource> dataSource) { m_dataSource = std::move(dataSource); }

    double highestZPosition() const;
    double nextZPosition() const { return highestZPosition() + 1; }
    bool canBringToFront(const AnnotationModel& model) const;
    // The pressed model's new zPosition: the next one when it lies strictly
    // below the highest and may be raised, else its own.
    double zPositionAfterPress(const AnnotationModel& model) const;

private:
    std::weak_ptr<PositionHandlerDataSource> m_dataSource;
};

} // namespace orvel
