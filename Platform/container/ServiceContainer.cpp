/*
 * Keeps a table of builders and the instances made from them, guarded by one recursive mutex.
 * Registration stores a builder, the first resolution runs it under the lock, and a rising age
 * counter gives removeAll() its order.
 */
#include "Platform/container/ServiceContainer.h"

#include "Platform/dispatch/MainQueue.h"

#include <QtGlobal>

#include <algorithm>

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
    for (;;) {
        Entry newest;
        {
            std::lock_guard lock(m_mutex);
            if (m_entries.isEmpty())
                return;
            const auto found = std::max_element(m_entries.begin(), m_entries.end(),
                                                [](const Entry& a, const Entry& b) { return a.age < b.age; });
            newest = std::move(found.value());
            m_entries.erase(found);
        }
        // Released outside the lock: its destructor may resolve.
    }
}

void ServiceContainer::store(const QString& key, Entry entry)
{
    // Declared outside the locked block so that the old instance is destroyed after the unlock.
    Entry replaced;
    {
        std::lock_guard lock(m_mutex);
        Entry& slot = m_entries[key];
        replaced = std::move(slot);
        slot = std::move(entry);
        slot.age = ++m_lastAge;
    }
}

std::any ServiceContainer::instance(const QString& key, std::type_index interface)
{
    // The mutex is recursive because a builder may resolve other services on this thread while it
    // is held.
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
        // Register A (1), then B (2), where A's builder resolves B: B becomes 3 and A 4, so A is
        // released before the B it uses.
        found->age = ++m_lastAge;
    }
    return found->instance;
}

} // namespace orvel
