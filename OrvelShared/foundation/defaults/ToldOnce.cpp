/*
 * Compares the found items with the stored list, then stores the new list in its place.
 */
#include "OrvelShared/foundation/defaults/ToldOnce.h"

namespace orvel {

QStringList ToldOnce::untold(const QStringList& found) const
{
    const QStringList told = m_settings.value<QStringList>(m_key).value_or(QStringList());
    QStringList untold;
    for (const QString& item : found) {
        if (!told.contains(item))
            untold.append(item);
    }
    // With a and b stored, finding b and c returns c and forgets a.
    if (found.isEmpty())
        m_settings.removeObject(m_key);
    else if (found != told)
        m_settings.setValue(m_key, found);
    return untold;
}

} // namespace orvel
