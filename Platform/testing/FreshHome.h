#pragma once

#include "Platform/testing/ScopedEnvironmentVariable.h"

#include <QDir>
#include <QTemporaryDir>

namespace orvel::testing {

// A home of its own for as long as it lives: HOME and the XDG folders point
// into a new empty temporary folder, and what they were is put back after. A
// test process starts in one; a fixture whose tests expect the empty home of
// a new process holds one, so that what earlier tests of the same process
// left in theirs cannot reach it.
class FreshHome {
public:
    FreshHome()
        : m_folder(QDir::tempPath() + QStringLiteral("/orvel-test-home.XXXXXX"))
        , m_home("HOME", path())
        , m_config("XDG_CONFIG_HOME", path() + "/.config")
        , m_data("XDG_DATA_HOME", path() + "/.local/share")
        , m_cache("XDG_CACHE_HOME", path() + "/.cache")
        , m_state("XDG_STATE_HOME", path() + "/.local/state")
        , m_pictures("XDG_PICTURES_DIR", path() + "/Pictures")
    {
    }

    bool isValid() const { return m_folder.isValid(); }

private:
    QByteArray path() const { return m_folder.path().toUtf8(); }

    QTemporaryDir m_folder;
    ScopedEnvironmentVariable m_home;
    ScopedEnvironmentVariable m_config;
    ScopedEnvironmentVariable m_data;
    ScopedEnvironmentVariable m_cache;
    ScopedEnvironmentVariable m_state;
    ScopedEnvironmentVariable m_pictures;
};

} // namespace orvel::testing
