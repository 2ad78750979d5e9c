#pragma once

#include "app/core/system/AutoLoginService.h"

#include "OrvelShared/foundation/logging/LogService.h"
#include "Platform/container/ServiceContainer.h"

namespace orvel {

// The login item as an XDG autostart entry, $XDG_CONFIG_HOME/autostart/
// orvel.desktop, that starts this program with "--autostart". Enabling writes
// the entry (atomically), disabling removes it; "autoLogin" records the choice
// only when that worked, and a failure is logged and returned.
class AutoLogin final : public AutoLoginService {
public:
    static constexpr char autoLoginKey[] = "autoLogin";

    AutoLogin();
    AutoLogin(QString entryPath, QString executablePath);

    Result<void, AutoLoginError> setEnabled(bool enabled) override;

    const QString& entryPath() const { return m_entryPath; }

    static QString defaultEntryPath();
    // The entry's Exec value for the program: quoted as desktop entries
    // require when the path holds anything but plain path characters.
    static QString execValue(const QString& executablePath);

private:
    Result<void, AutoLoginError> writeEntry() const;
    Result<void, AutoLoginError> removeEntry() const;

    Injected<LogService> m_logService{QStringLiteral("logService")};
    const QString m_entryPath;
    const QString m_executablePath;
};

} // namespace orvel
