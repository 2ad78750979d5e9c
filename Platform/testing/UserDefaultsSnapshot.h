#pragma once

#include "Platform/defaults/UserDefaults.h"

#include <QVariantMap>

namespace orvel::testing {

// What the application's settings store held when it was made, put back on
// restore(): a test that changes settings leaves the next test of the same
// process the store it found, whatever order the tests run in.
class UserDefaultsSnapshot {
public:
    UserDefaultsSnapshot()
    {
        const UserDefaults& defaults = UserDefaults::standard();
        for (const QString& key : defaults.keys())
            m_values.insert(key, defaults.object(key));
    }

    void restore() const
    {
        UserDefaults& defaults = UserDefaults::standard();
        for (const QString& key : defaults.keys()) {
            if (!m_values.contains(key))
                defaults.removeObject(key);
        }
        for (auto stored = m_values.cbegin(); stored != m_values.cend(); ++stored) {
            if (defaults.object(stored.key()) != stored.value())
                defaults.setObject(stored.key(), stored.value());
        }
    }

private:
    QVariantMap m_values;
};

} // namespace orvel::testing
