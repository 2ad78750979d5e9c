#pragma once

#include <QByteArray>
#include <QEasingCurve>
#include <QVariant>

#include <chrono>
#include <functional>

class QAbstractAnimation;
class QParallelAnimationGroup;

namespace orvel::ViewAnimation {

inline constexpr std::chrono::milliseconds defaultAnimationDuration{1000};

// Ease in, ease out: the cubic Bézier (0.42, 0) (0.58, 1).
QEasingCurve defaultAnimationTimingFunction();

// Collects the property changes of one animation; each runs from the
// property's value when the animation starts to the end value, with the
// group's duration and easing.
class AnimationContext
{
public:
    void animate(QObject* target, const QByteArray& property, const QVariant& endValue);

private:
    friend QAbstractAnimation* animate(std::chrono::milliseconds, const QEasingCurve&,
                                       const std::function<void(AnimationContext&)>&, std::function<void()>);
    AnimationContext(QParallelAnimationGroup& group, std::chrono::milliseconds duration, const QEasingCurve& easing);

    QParallelAnimationGroup& m_group;
    const std::chrono::milliseconds m_duration;
    const QEasingCurve m_easing;
};

// Runs the animations that the callback adds to the context, all together;
// the callback is called before this returns and is not kept. The completion
// runs on the main thread once every animation has finished (one turn later
// when the callback added none). Returns the running group, which deletes
// itself when it stops, or null when the callback added no animation.
QAbstractAnimation* animate(std::chrono::milliseconds duration, const QEasingCurve& timingFunction,
                            const std::function<void(AnimationContext&)>& animations,
                            std::function<void()> completion = {});

} // namespace orvel::ViewAnimation
