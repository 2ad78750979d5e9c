/*
 * Builds a group of property animations from a callback and runs them together. The context adds
 * each animation to the group with a common duration and easing; the group is then started, or
 * discarded if it stayed empty.
 */
#include "OrvelUI/appearance/ViewAnimation.h"

#include "Platform/dispatch/MainQueue.h"

#include <QParallelAnimationGroup>
#include <QPropertyAnimation>

namespace orvel::ViewAnimation {

QEasingCurve defaultAnimationTimingFunction()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.42, 0.0), QPointF(0.58, 1.0), QPointF(1.0, 1.0));
    return curve;
}

AnimationContext::AnimationContext(QParallelAnimationGroup& group, std::chrono::milliseconds duration,
                                   const QEasingCurve& easing)
    : m_group(group)
    , m_duration(duration)
    , m_easing(easing)
{
}

void AnimationContext::animate(QObject* target, const QByteArray& property, const QVariant& endValue)
{
    // The group owns the animation. No start value is set, so the property's value at the start is
    // used.
    auto* animation = new QPropertyAnimation(target, property, &m_group);
    animation->setDuration(int(m_duration.count()));
    animation->setEasingCurve(m_easing);
    animation->setEndValue(endValue);
    m_group.addAnimation(animation);
}

QAbstractAnimation* animate(std::chrono::milliseconds duration, const QEasingCurve& timingFunction,
                            const std::function<void(AnimationContext&)>& animations, std::function<void()> completion)
{
    auto* group = new QParallelAnimationGroup;
    AnimationContext context(*group, duration, timingFunction);
    animations(context);
    // An empty group is never started, so it would not delete itself. The completion is queued
    // rather than called from here.
    if (group->animationCount() == 0) {
        delete group;
        if (completion)
            MainQueue::async(std::move(completion));
        return nullptr;
    }
    // Connected before the start, because a group of zero duration can finish inside start().
    if (completion)
        QObject::connect(group, &QAbstractAnimation::finished, group, std::move(completion));
    group->start(QAbstractAnimation::DeleteWhenStopped);
    return group;
}

} // namespace orvel::ViewAnimation
