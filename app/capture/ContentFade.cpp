#include "app/capture/ContentFade.h"

#include "OrvelUI/appearance/ViewAnimation.h"

#include <QGraphicsOpacityEffect>
#include <QWidget>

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
    ViewAnimation::animate(ViewAnimation::defaultAnimationDuration, ViewAnimation::defaultAnimationTimingFunction(),
                           [this, hidden](ViewAnimation::AnimationContext& context) {
                               context.animate(m_effect, "opacity", hidden ? 0.0 : 1.0);
                           });
    if (m_hiddenChanged)
        m_hiddenChanged();
}

qreal ContentFade::opacity() const
{
    return m_effect ? m_effect->opacity() : 0;
}

} // namespace orvel
