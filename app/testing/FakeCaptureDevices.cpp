/*
 * Answers questions about capture devices from the lists a test attached. Both asynchronous
 * questions end in answer(), which posts the reply to the main queue or keeps it until
 * letAnswersGo().
 */
#include "app/testing/FakeCaptureDevices.h"

#include "Platform/dispatch/MainQueue.h"

namespace orvel::testing {

void FakeCaptureDevices::devices(CaptureDeviceType type, DevicesCompletion completion)
{
    answer(type, std::move(completion));
}

std::vector<CaptureDevice> FakeCaptureDevices::lastListed(CaptureDeviceType type) const
{
    const auto listed = attached.find(type);
    return listed == attached.end() ? std::vector<CaptureDevice>{} : listed->second;
}

void FakeCaptureDevices::defaultDevice(CaptureDeviceType type, DeviceCompletion completion)
{
    answer(type, [completion = std::move(completion)](const std::vector<CaptureDevice>& list) {
        completion(list.empty() ? std::nullopt : std::optional(list.front()));
    });
}

// Holding must end before the loop, or answer() would put each question straight back into m_held.
void FakeCaptureDevices::letAnswersGo()
{
    m_holding = false;
    for (auto& [type, held] : std::exchange(m_held, {}))
        answer(type, std::move(held));
}

void FakeCaptureDevices::answer(CaptureDeviceType type, Answer answer)
{
    // The list is copied when the answer is queued, so later changes to `attached` do not reach
    // it. A type never attached gets an empty list.
    if (m_holding)
        m_held.emplace_back(type, std::move(answer));
    else
        MainQueue::async([list = attached[type], answer = std::move(answer)] { answer(list); });
}

} // namespace orvel::testing
