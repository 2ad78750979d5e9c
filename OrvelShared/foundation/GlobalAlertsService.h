#pragma once

#include <QString>

namespace orvel {

// Error alerts of the framework's own components.
class GlobalAlertsService {
public:
    virtual ~GlobalAlertsService() = default;
    virtual void presentErrorAlert(const QString& text) = 0;
};

} // namespace orvel
