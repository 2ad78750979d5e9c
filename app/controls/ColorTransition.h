#pragma once

#include <QColor>
#include <QVariantAnimation>

#include <chrono>
#include <functional>

namespace orvel {

// One displayed colour of a painted control that moves to a new colour over a
// duration. A new target replaces the running transition and starts from the
// colour shown at that moment, so the look never jumps.
class ColorTransition {
public:
    explicit ColorTransition(std::function<void()> changed);

    ColorTransition(const ColorTransition&) = delete;
    ColorTransition& operator=(const ColorTransition&) = delete;

    const QColor& value() const { return m_value; }
    // The colour the transition ends on (the value when nothing runs).
    QColor target() const;
    bool isRunning() const;

    // Shows the colour at once, ending a running transition.
    void set(const QColor& color);
    void animateTo(const QColor& color, std::chrono::milliseconds duration);

private:
    void show(const QColor& color);

    std::function<void()> m_changed;
    QColor m_value;
    QVariantAnimation m_animation;
};

} // namespace orvel
