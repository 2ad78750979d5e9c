/*
 * Holds the recorders' one preparation queue, built on the first call and shared afterwards.
 */
#include "app/recording/RecorderQueues.h"

namespace orvel {

SerialQueue& recorderPreparationQueue()
{
    static SerialQueue queue(QStringLiteral("com.orvel.recorderPreparationQueue"), SerialQueue::EndingIdleThread{});
    return queue;
}

} // namespace orvel
