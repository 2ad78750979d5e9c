#pragma once

#include "Platform/dispatch/SerialQueue.h"

#include <QString>

namespace orvel {

enum class QueuePriority { normal, background };

// The serial queue of the label, made on first use and kept for the whole run;
// its thread ends when it has been idle as long as a text engine is kept warm.
// Objects whose queued work holds them weakly run on one: that work may end up
// holding the last reference, and a queue cannot be destroyed from its own
// thread. It is never joined, so quitting never waits for a recognition. A
// background queue runs at the lowest processor and idle disk priority.
SerialQueue& processQueue(const QString& label, QueuePriority priority = QueuePriority::normal);

// The queue of the given priority on which the index reads its files and
// their text: however many queues hand it recognitions, they share its one
// warm engine.
SerialQueue& indexReadingQueue(QueuePriority priority);

} // namespace orvel
