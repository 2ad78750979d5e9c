/*
 * The monitor's existence is the on and off switch: adding builds the new one before the old is
 * destroyed, removing destroys it.
 */
#include "OrvelUI/outside/CloseableOutside.h"

namespace orvel {

CloseableOutside::CloseableOutside(QWidget& view)
    : m_view(view)
{
}

CloseableOutside::~CloseableOutside() = default;

void CloseableOutside::addCloseOnOutsideClick(const QList<QWidget*>& ignoring)
{
    m_monitor = std::make_unique<OutsideClickMonitor>(m_view, ignoring);
}

void CloseableOutside::removeCloseOnOutsideClick()
{
    m_monitor.reset();
}

} // namespace orvel
