/*
 * Shows one colour and fades it to another, calling the change callback whenever the shown colour
 * really changes.
 */
#include "app/controls/ColorTransition.h"

namespace orvel {

ColorTransition::ColorTransition(std::function<void()> changed)
    : m_changed(std::move(changed))
    , m_value(Qt::transparent)
{
    // The lambda captures this; the connection ends with m_animation, which the object owns.
    QObject::connect(&m_animation, &QVariantAnimation::valueChanged, [this](const QVariant& value) {
        show(value.value<QColor>());
    });
}

QColor ColorTransition::target() const
{
    return isRunning() ? m_animation.endValue().value<QColor>() : m_value;
}

bool ColorTransition::isRunning() const
{
    return m_animation.state() == QAbstractAnimation::Running;
}

void ColorTransition::set(const QColor& color)
{
    m_animation.stop();
    show(color);
}

void ColorTransition::animateTo(const QColor& color, std::chrono::milliseconds duration)
{
    // Compares with the target, not the shown colour, so repeating a request does not restart the
    // running fade.
    if (color == target())
        return;
    // Stopping leaves m_value where the fade was, and the next one starts there.
    m_animation.stop();
    if (duration.count() <= 0) {
        show(color);
        return;
    }
    m_animation.setStartValue(m_value);
    m_animation.setEndValue(color);
    m_animation.setDuration(static_cast<int>(duration.count()));
    m_animation.start();
}

void ColorTransition::show(const QColor& color)
{
    if (color == m_value)
        return;
    m_value = color;
    if (m_changed)
        m_changed();
}

} // namespace orvel
