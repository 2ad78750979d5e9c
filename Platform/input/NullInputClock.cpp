/*
 * Answers both questions from one timer started at construction.
 */
#include "Platform/input/NullInputClock.h"

namespace orvel {

NullInputClock::NullInputClock()
{
    m_sinceMade.start();
}

std::optional<InputTime> NullInputClock::now() const
{
    // The cast keeps the low 32 bits, so the count wraps as InputTime expects.
    return InputTime{static_cast<quint32>(m_sinceMade.elapsed())};
}

std::optional<InputTime> NullInputClock::timeOf(const QInputEvent&) const
{
    return now();
}

} // namespace orvel
