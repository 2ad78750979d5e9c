#include "Platform/memory/IdleCode.h"

#include "Platform/dispatch/SerialQueue.h"
#include "Platform/memory/ResidentCode.h"

#include <optional>

namespace orvel::IdleCode {

namespace {

struct IdleResidency {
    // Never destroyed, so that exiting never waits for it.
    SerialQueue* queue = new SerialQueue(QStringLiteral("com.orvel.IdleCodeQueue"), SerialQueue::EndingIdleThread{});
    // On the queue only.
    std::optional<ResidentCode::Residency> noted;
};

IdleResidency& idle()
{
    static IdleResidency* residency = new IdleResidency;
    return *residency;
}

} // namespace

void noteIdle()
{
    idle().queue->async([] { idle().noted = ResidentCode::residency(); });
}

void returnToIdle()
{
    idle().queue->async([] {
        if (idle().noted)
            ResidentCode::releaseSince(*idle().noted);
    });
}

} // namespace orvel::IdleCode
