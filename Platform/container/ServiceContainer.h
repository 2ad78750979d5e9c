#pragma once

#include <QHash>
#include <QString>

#include <any>
#include <functional>
#include <memory>
#include <mutex>
#include <typeindex>

namespace orvel {

// The one keyed registry of the process's services. A registration binds a key
// to an interface and a builder; the first resolution runs the builder and that
// instance serves every later resolution (singleton scope), from any thread.
class ServiceContainer {
public:
    enum class Thread { Any, Main };

    static ServiceContainer& shared();

    // Registers the key, replacing an earlier registration of it together with
    // any instance already built from it.
    template<class Interface>
    void registerService(const QString& key, std::function<std::shared_ptr<Interface>()> builder,
                         Thread thread = Thread::Any)
    {
        Entry entry;
        entry.interface = std::type_index(typeid(Interface));
        entry.thread = thread;
        entry.build = [builder = std::move(builder)]() -> std::any { return builder(); };
        store(key, std::move(entry));
    }

    // Registers a builder of an implementation with a default constructor.
    template<class Interface, class Implementation>
    void registerType(const QString& key, Thread thread = Thread::Any)
    {
        registerService<Interface>(key, [] { return std::make_shared<Implementation>(); }, thread);
    }

    // Registers an instance that already exists.
    template<class Interface>
    void registerInstance(const QString& key, std::shared_ptr<Interface> instance)
    {
        registerService<Interface>(key, [instance] { return instance; });
    }

    // The service of the key. An unknown key, a key resolved as another
    // interface than it was registered with, or a main-thread service resolved
    // elsewhere is a programming error and stops the program.
    template<class Interface>
    std::shared_ptr<Interface> resolve(const QString& key)
    {
        return std::any_cast<std::shared_ptr<Interface>>(instance(key, std::type_index(typeid(Interface))));
    }

    bool isRegistered(const QString& key) const;

    // Forgets every registration and releases the instances, the newest first
    // and one at a time: a service that finishes its work on the way out can
    // still resolve the services that were there before it.
    void removeAll();

private:
    struct Entry {
        std::type_index interface = std::type_index(typeid(void));
        Thread thread = Thread::Any;
        std::function<std::any()> build;
        std::any instance;
        // When the entry was registered, or its instance built if later; the
        // newest is released first.
        quint64 age = 0;
    };

    void store(const QString& key, Entry entry);
    std::any instance(const QString& key, std::type_index interface);

    mutable std::recursive_mutex m_mutex;
    QHash<QString, Entry> m_entries;
    quint64 m_lastAge = 0;
};

// A service reference resolved when its owner is created.
template<class Interface>
class Injected {
public:
    explicit Injected(const QString& key) : m_service(ServiceContainer::shared().resolve<Interface>(key)) {}

    Interface* operator->() const { return m_service.get(); }
    Interface& operator*() const { return *m_service; }
    const std::shared_ptr<Interface>& get() const { return m_service; }

private:
    std::shared_ptr<Interface> m_service;
};

// A service reference resolved at first use and kept from then on.
template<class Interface>
class LazyInjected {
public:
    explicit LazyInjected(QString key) : m_key(std::move(key)) {}

    Interface* operator->() const { return get().get(); }
    Interface& operator*() const { return *get(); }

    const std::shared_ptr<Interface>& get() const
    {
        std::call_once(*m_once, [this] { m_service = ServiceContainer::shared().resolve<Interface>(m_key); });
        return m_service;
    }

private:
    QString m_key;
    std::unique_ptr<std::once_flag> m_once = std::make_unique<std::once_flag>();
    mutable std::shared_ptr<Interface> m_service;
};

} // namespace orvel
