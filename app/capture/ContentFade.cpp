/*
 * Flips the hidden flag at once and lets the opacity follow by animation, so isHidden() tells
 * where a fade is heading and opacity() how far it has come.
 */
#include "app/capture/ContentFade.h"

#include "OrvelUI/appearance/ViewAnimation.h"

#include <QAbstractAnimation>
#include <QGraphicsOpacityEffect>
#include <QWidget>

#include <utility>

namespace orvel {

ContentFade::ContentFade(QWidget& view) : m_effect(new QGraphicsOpacityEffect(&view))
{
    m_effect->setOpacity(1);
    view.setGraphicsEffect(m_effect);
}

void ContentFade::setHidden(bool hidden)
{
    if (hidden == m_hidden)
        return;
    m_hidden = hidden;
    // Two running fades would both write the opacity.
    if (m_animation)
        m_animation->stop();
    m_animation = ViewAnimation::animate(ViewAnimation::defaultAnimationDuration,
                                         ViewAnimation::defaultAnimationTimingFunction(),
                                         [this, hidden](ViewAnimation::AnimationContext& context) {
                                             context.animate(m_effect, "opacity", hidden ? 0.0 : 1.0);
                                         });
    if (m_hiddenChanged)
        m_hiddenChanged();
}

void ContentFade::showAtOnce()
{
    if (m_animation)
        m_animation->stop();
    // Done before the flag is tested: during a fade-in the flag is false already while the opacity
    // may still be 0.4.
    if (m_effect)
        m_effect->setOpacity(1);
    if (!std::exchange(m_hidden, false))
        return;
    if (m_hiddenChanged)
        m_hiddenChanged();
}

qreal ContentFade::opacity() const
{
    // The view owns the effect, so the pointer turns null once the view is gone.
    return m_effect ? m_effect->opacity() : 0;
}

} // namespace orvel
