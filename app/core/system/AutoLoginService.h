#pragma once

#include <QString>

#include "Platform/core/Result.h"

namespace orvel {

struct AutoLoginError {
    QString description;

    QString localizedDescription() const { return description; }
};

// Starting the application when the user logs in. The choice is read back
// from the user-defaults key "autoLogin", which is written only when the
// change took effect.
class AutoLoginService {
public:
    virtual ~AutoLoginService() = default;

    virtual Result<void, AutoLoginError> setEnabled(bool enabled) = 0;
};

} // namespace orvel
