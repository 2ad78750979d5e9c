#include "Platform/container/ServiceContainer.h"

#include "Platform/dispatch/MainQueue.h"

#include <QtGlobal>

namespace orvel {

ServiceContainer& ServiceContainer::shared()
{
    static ServiceContainer container;
    return container;
}

bool ServiceContainer::isRegistered(const QString& key) const
{
    std::lock_guard lock(m_mutex);
    return m_entries.contains(key);
}

void ServiceContainer::removeAll()
{
    QHash<QString, Entry> removed;
    {
        std::lock_guard lock(m_mutex);
        removed.swap(m_entries);
    }
    // Instances are released outside the lock: their destructors may resolve.
}

void ServiceContainer::store(const QString& key, Entry entry)
{
    Entry replaced;
    {
        std::lock_guard lock(m_mutex);
        Entry& slot = m_entries[key];
        replaced = std::move(slot);
        slot = std::move(entry);
    }
}

std::any ServiceContainer::instance(const QString& key, std::type_index interface)
{
    std::lock_guard lock(m_mutex);
    auto found = m_entries.find(key);
    if (found == m_entries.end())
        qFatal("No service is registered under the key %s", qPrintable(key));
    if (found->interface != interface)
        qFatal("The service %s is resolved as another interface than it was registered with", qPrintable(key));
    if (found->thread == Thread::Main)
        assertMainThread(qPrintable(key));
    if (!found->instance.has_value()) {
        // The builder may resolve other services and so change the table.
        std::function<std::any()> build = found->build;
        std::any built = build();
        found = m_entries.find(key);
        found->instance = std::move(built);
    }
    return found->instance;
}

} // namespace orvel
