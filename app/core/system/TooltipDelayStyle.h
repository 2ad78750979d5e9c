#pragma once

#include <QProxyStyle>

#include <optional>

namespace orvel {

// The application's style with an adjustable wait before a tooltip appears;
// everything else is the wrapped style's.
class TooltipDelayStyle : public QProxyStyle {
    Q_OBJECT
public:
    // Takes ownership of the base style.
    explicit TooltipDelayStyle(QStyle* base);

    // The wake-up delay in milliseconds; none gives the base style's own.
    void setWakeUpDelay(std::optional<int> milliseconds);

    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;

    // The application's style, wrapped in a TooltipDelayStyle first when it is
    // not one yet. Main thread.
    static TooltipDelayStyle* installed();

private:
    std::optional<int> m_wakeUpDelay;
};

} // namespace orvel
