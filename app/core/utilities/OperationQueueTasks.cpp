/*
 * Gives the queue a width of one, so operations never overlap.
 */
#include "app/core/utilities/OperationQueueTasks.h"

namespace orvel {

OperationQueueTasks::OperationQueueTasks() : m_operationQueue(1) {}

} // namespace orvel
