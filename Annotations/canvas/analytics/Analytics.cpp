/*
 * Answers questions about the annotations on a canvas by fetching the models from the data source
 * for each question and reducing them to a count, a set of names or a set of palette positions.
 */
#include "Annotations/canvas/analytics/Analytics.h"

#include "Annotations/canvas/analytics/AnalyticsNames.h"
#include "Platform/dispatch/MainQueue.h"

#include <QSet>

#include <algorithm>
#include <set>

namespace orvel::annotations {

int Analytics::totalAnnotationsCount() const
{
    return int(currentModels().size());
}

QStringList Analytics::allAnnotationTypes() const
{
    QSet<QString> names;
    for (const AnnotationModel& model : currentModels())
        names.insert(annotationsLocalizedString(analyticsNameKey(model)));
    return QStringList(names.begin(), names.end());
}

std::vector<int> Analytics::allColorTypes(const std::vector<ModelColor>& palette) const
{
    std::set<int> positions;
    for (const AnnotationModel& model : currentModels()) {
        // Once each palette position is found, further models cannot add one. An empty palette
        // stops here at the first model.
        if (positions.size() == palette.size())
            break;
        const auto found = std::ranges::find(palette, model.color());
        // A colour missing from the palette is skipped. With the palette {red, blue}, a blue model
        // is found at index 1 and counts as 2.
        if (found != palette.end())
            positions.insert(int(found - palette.begin()) + 1);
    }
    return {positions.begin(), positions.end()};
}

std::vector<AnnotationModel> Analytics::currentModels() const
{
    assertMainThread("Analytics");
    const auto dataSource = m_dataSource.lock();
    return dataSource ? dataSource->allModels() : std::vector<AnnotationModel>();
}

} // namespace orvel::annotations
