/*
 * Answers a single style hint, the tooltip wake-up delay, from a stored value and passes every
 * other query to the wrapped style; callers reach the one proxy through installed(), which wraps
 * the application's style on first use.
 */
#include "app/core/system/TooltipDelayStyle.h"

#include <QApplication>

namespace orvel {

TooltipDelayStyle::TooltipDelayStyle(QStyle* base) : QProxyStyle(base) {}

void TooltipDelayStyle::setWakeUpDelay(std::optional<int> milliseconds)
{
    m_wakeUpDelay = milliseconds;
}

int TooltipDelayStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                                 QStyleHintReturn* returnData) const
{
    // Tests whether a value is present, not its size, so a stored 0 still overrides the base
    // style.
    if (hint == SH_ToolTip_WakeUpDelay && m_wakeUpDelay)
        return *m_wakeUpDelay;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

TooltipDelayStyle* TooltipDelayStyle::installed()
{
    if (auto* current = qobject_cast<TooltipDelayStyle*>(QApplication::style()))
        return current;
    // The proxy adopts the current style, so replacing it below does not
    // delete that style.
    auto* style = new TooltipDelayStyle(QApplication::style());
    QApplication::setStyle(style);
    return style;
}

} // namespace orvel
