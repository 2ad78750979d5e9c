/*
 * Derives one string per selector entry and hashes that same string, so equal entries hash alike.
 */
#include "app/annotationtools/filters/FilterModel.h"

#include <QHash>

namespace orvel {

QString SelectorFilterValue::id() const
{
    return m_filter ? m_filter->id : QStringLiteral("originalImage");
}

size_t qHash(const SelectorFilterValue& value, size_t seed)
{
    return ::qHash(value.id(), seed);
}

} // namespace orvel
