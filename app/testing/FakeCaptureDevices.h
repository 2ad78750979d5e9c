#pragma once

#include "app/recording/CaptureDevicesService.h"

#include <functional>
#include <map>
#include <vector>

namespace orvel::testing {

// The cameras and microphones the test attaches, listed already; the default
// is the first. Answers on the main queue a turn later, as the real service
// does, or, while the answers are held (as a sound server that hangs holds
// the listing), once they are let go, with the devices attached then.
class FakeCaptureDevices final : public CaptureDevicesService {
public:
    void devices(CaptureDeviceType type, DevicesCompletion completion) override;
    std::vector<CaptureDevice> lastListed(CaptureDeviceType type) const override;
    void defaultDevice(CaptureDeviceType type, DeviceCompletion completion) override;

    void holdAnswers() { m_holding = true; }
    // Answers those held, a turn later, and any later question as before.
    void letAnswersGo();

    std::map<CaptureDeviceType, std::vector<CaptureDevice>> attached;

private:
    using Answer = std::function<void(const std::vector<CaptureDevice>& attached)>;
    // Answers with the devices of the kind attached when the answer is given.
    void answer(CaptureDeviceType type, Answer answer);

    bool m_holding = false;
    std::vector<std::pair<CaptureDeviceType, Answer>> m_held;
};

} // namespace orvel::testing
