/*
 * Routes notifications by name: observing and posting look up the same subject, so a post reaches
 * that name's current subscribers.
 */
#include "Platform/notifications/NotificationCenter.h"

namespace orvel {

NotificationCenter& NotificationCenter::defaultCenter()
{
    static NotificationCenter center;
    return center;
}

Cancellable NotificationCenter::addObserver(const QString& name, std::function<void(const Notification&)> observer)
{
    return subject(name).sink(std::move(observer));
}

Publisher<Notification> NotificationCenter::publisher(const QString& name)
{
    return subject(name).publisher();
}

void NotificationCenter::post(const QString& name, const QVariant& object, const QVariantMap& userInfo)
{
    subject(name).send(Notification{name, object, userInfo});
}

PassthroughSubject<Notification> NotificationCenter::subject(const QString& name)
{
    std::lock_guard lock(m_mutex);
    // An unknown name gets a new subject here; the returned copy shares its subscriber list, so
    // observers run outside this lock.
    return m_subjects[name];
}

} // namespace orvel
