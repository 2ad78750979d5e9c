/*
 * Turns an annotation model into a string key by visiting its kind, and turns such a key into
 * display text through a fixed table. The two steps are separate, so a caller that wants the name
 * chains them, as the analytics do.
 */
#include "Annotations/canvas/analytics/AnalyticsNames.h"

#include <QHash>

namespace orvel {

namespace {

// Visitor with one overload for each kind; a new kind needs its own overload here and a row in the
// table below.
struct KindKey {
    QString operator()(const Arrow&) const { return QStringLiteral("analytics_name_arrow"); }
    QString operator()(const Pen&) const { return QStringLiteral("analytics_name_pen"); }
    QString operator()(const Number&) const { return QStringLiteral("analytics_name_number"); }
    QString operator()(const Text&) const { return QStringLiteral("analytics_name_text"); }
    QString operator()(const Rect& rect) const
    {
        switch (rect.rectType) {
        case RectModelType::regular:
            return QStringLiteral("analytics_name_rect");
        case RectModelType::obfuscate:
            return QStringLiteral("analytics_name_obfuscate");
        case RectModelType::highlight:
            return QStringLiteral("analytics_name_highlight");
        }
        // Reached only by a value outside the three enumerators, since each case above returns.
        return QStringLiteral("analytics_name_unknown");
    }
};

} // namespace

QString analyticsNameKey(const AnnotationModel& model)
{
    return model.visit(KindKey());
}

QString annotationsLocalizedString(const QString& key)
{
    static const QHash<QString, QString> texts{
        {QStringLiteral("analytics_name_arrow"), QStringLiteral("Arrow")},
        {QStringLiteral("analytics_name_rect"), QStringLiteral("Rectangle")},
        {QStringLiteral("analytics_name_obfuscate"), QStringLiteral("Obfuscate")},
        {QStringLiteral("analytics_name_highlight"), QStringLiteral("Highlight")},
        {QStringLiteral("analytics_name_pen"), QStringLiteral("Pen")},
        {QStringLiteral("analytics_name_number"), QStringLiteral("Number")},
        {QStringLiteral("analytics_name_text"), QStringLiteral("Text")},
        {QStringLiteral("analytics_name_unknown"), QStringLiteral("Unknown")},
    };
    // The key serves as its own default, so an unlisted "analytics_name_x" comes back unchanged.
    return texts.value(key, key);
}

} // namespace orvel
