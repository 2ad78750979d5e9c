#pragma once

#include <QEnterEvent>

#include <functional>

namespace orvel {

// Adds an onHover callback to a widget class: called with true when the mouse
// enters the widget and with false when it leaves. Self is the reporting
// class, handed to the callback as its first argument.
template <class Self, class Base>
class HoverReporting : public Base
{
public:
    using HoverCallback = std::function<void(Self& view, bool isHovered)>;

    using Base::Base;

    const HoverCallback& onHover() const { return m_onHover; }
    void setOnHover(HoverCallback onHover) { m_onHover = std::move(onHover); }

protected:
    void enterEvent(QEnterEvent* event) override
    {
        Base::enterEvent(event);
        report(true);
    }

    void leaveEvent(QEvent* event) override
    {
        Base::leaveEvent(event);
        report(false);
    }

private:
    void report(bool isHovered)
    {
        // A copy, so that the callback may replace itself while it runs.
        if (const HoverCallback callback = m_onHover)
            callback(static_cast<Self&>(*this), isHovered);
    }

    HoverCallback m_onHover;
};

} // namespace orvel
