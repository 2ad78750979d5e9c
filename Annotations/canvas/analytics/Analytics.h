#pragma once

#include "Annotations/canvas/models/AnalyticsDataSource.h"
#include "Annotations/model/ModelColor.h"

#include <QStringList>

#include <memory>
#include <vector>

namespace orvel::annotations {

// What is drawn on a canvas, for the host's analytics events: how many
// annotations, which kinds, which palette colours. Computed afresh from the
// data source on every call; with the data source gone, 0 and empty lists.
// Main thread only.
class Analytics {
public:
    explicit Analytics(std::weak_ptr<AnalyticsDataSource> dataSource) : m_dataSource(std::move(dataSource)) {}

    int totalAnnotationsCount() const;
    // The localised kind names, each once, in no defined order.
    QStringList allAnnotationTypes() const;
    // The 1-based positions, ascending, of the palette colours that some
    // annotation has exactly (all four components equal). A colour listed
    // twice only ever counts at its first position.
    std::vector<int> allColorTypes(const std::vector<ModelColor>& palette) const;

private:
    std::vector<AnnotationModel> currentModels() const;

    std::weak_ptr<AnalyticsDataSource> m_dataSource;
};

} // namespace orvel::annotations
