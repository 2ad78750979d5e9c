#pragma once

#include "Platform/reactive/Subject.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <mutex>

namespace orvel {

struct Notification {
    QString name;
    QVariant object;
    QVariantMap userInfo;
};

// Named notifications within the process. Observers are called on the posting
// thread, in no fixed order, while their Cancellable lives.
class NotificationCenter {
public:
    static NotificationCenter& defaultCenter();

    [[nodiscard]] Cancellable addObserver(const QString& name, std::function<void(const Notification&)> observer);
    Publisher<Notification> publisher(const QString& name);
    void post(const QString& name, const QVariant& object = {}, const QVariantMap& userInfo = {});

private:
    PassthroughSubject<Notification> subject(const QString& name);

    std::mutex m_mutex;
    QHash<QString, PassthroughSubject<Notification>> m_subjects;
};

} // namespace orvel
