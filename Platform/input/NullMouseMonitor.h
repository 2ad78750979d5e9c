#pragma once

#include "Platform/input/GlobalMouseMonitor.h"

namespace orvel {

// The monitor of display servers that show no program the mouse over other
// programs' windows: every start fails as not supported.
class NullMouseMonitor final : public GlobalMouseMonitor {
    Q_OBJECT

public:
    using GlobalMouseMonitor::GlobalMouseMonitor;

    Result<void, GlobalMouseMonitorError> start(Events events) override;
    void stop() override {}
    bool isListening() const override { return false; }
};

} // namespace orvel
