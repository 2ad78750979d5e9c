#pragma once

#include "Platform/defaults/UserDefaults.h"

#include <QString>
#include <QStringList>

namespace orvel {

// What a start finds to tell the user of again and again while it stays (a
// link left where only Orvel's own files belong) is told once: the settings
// remember under the key what was found, and only what is new since is to be
// told. Only what is still found is remembered, so that one gone and come
// back is new again.
class ToldOnce {
public:
    ToldOnce(UserDefaults& settings, QString key) : m_settings(settings), m_key(std::move(key)) {}

    // Of what was found now, what was not found the time before; remembers
    // what was found now.
    QStringList untold(const QStringList& found) const;

private:
    UserDefaults& m_settings;
    const QString m_key;
};

} // namespace orvel
