/*
 * Swaps the application's tooltip delay for a very long one and later puts the earlier one back.
 * Reading goes through whatever style the application has, while writing first makes sure the
 * adjustable proxy is installed. The remembered value links the two calls: it is filled by the
 * switch and emptied by the restore.
 */
#include "app/core/system/TooltipsDelayHelper.h"

#include "app/core/system/TooltipDelayStyle.h"

#include "Platform/dispatch/MainQueue.h"

#include <QApplication>

namespace orvel {

TooltipsDelayHelper::TooltipsDelayHelper() = default;

void TooltipsDelayHelper::setLongDelay()
{
    assertMainThread("TooltipsDelayHelper::setLongDelay");
    const int current = readDelay();
    // Keeps a repeated call from remembering the long delay as the system's: with 700 remembered
    // and 100000 in force, a second call returns here and 700 survives.
    if (current == m_longDelay) {
        m_logger->debug(QStringLiteral("Tooltips. Can't set long delay as it is already set"));
        return;
    }
    m_lastSystemValue = current;
    writeDelay(m_longDelay);
    m_logger->debug(QStringLiteral("Tooltips. Long delay of %1 is set").arg(m_longDelay));
}

void TooltipsDelayHelper::restoreSystemDelay()
{
    assertMainThread("TooltipsDelayHelper::restoreSystemDelay");
    if (!m_lastSystemValue)
        return;
    writeDelay(*m_lastSystemValue);
    m_logger->debug(QStringLiteral("Tooltips. System delay of %1 is restored").arg(*m_lastSystemValue));
    // Forgetting the value makes a second restore do nothing.
    m_lastSystemValue.reset();
}

int TooltipsDelayHelper::readDelay() const
{
    return QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay);
}

void TooltipsDelayHelper::writeDelay(int milliseconds)
{
    TooltipDelayStyle::installed()->setWakeUpDelay(milliseconds);
}

} // namespace orvel
