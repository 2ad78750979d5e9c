#pragma once

#include "app/core/system/TooltipsDelayService.h"

#include "OrvelShared/foundation/logging/LogService.h"
#include "Platform/container/ServiceContainer.h"

#include <optional>

namespace orvel {

// Linux has no desktop-wide tooltip delay that an application may change, so
// the long delay governs the tooltips of this application only: its windows
// stay under the pointer while an area is selected.
class TooltipsDelayHelper : public TooltipsDelayService {
public:
    static constexpr int defaultLongDelay = 100000;

    TooltipsDelayHelper();

    void setLongDelay() override;
    void restoreSystemDelay() override;

    int longDelay() const { return m_longDelay; }
    std::optional<int> lastSystemValue() const { return m_lastSystemValue; }

private:
    int readDelay() const;
    void writeDelay(int milliseconds);

    Injected<LogService> m_logger{QStringLiteral("logService")};
    std::optional<int> m_lastSystemValue;
    const int m_longDelay = defaultLongDelay;
};

} // namespace orvel
