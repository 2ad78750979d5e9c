#pragma once

#include <QPointer>

#include <functional>

class QAbstractAnimation;
class QGraphicsOpacityEffect;
class QWidget;

namespace orvel {

// Fades a view's content out and in, the window around it staying where it
// is: each change of the hidden state animates the opacity to 0 or 1 over
// the default animation duration; setting the state it has does nothing.
class ContentFade {
public:
    explicit ContentFade(QWidget& view);

    bool isHidden() const { return m_hidden; }
    void setHidden(bool hidden);
    // Shown at once, a fade under way stopped: as the content was made.
    void showAtOnce();
    // Called after each change of isHidden(), e.g. to cut the window anew.
    void setHiddenChangedHandler(std::function<void()> handler) { m_hiddenChanged = std::move(handler); }
    // 1 while shown, 0 once hidden, in between while fading.
    qreal opacity() const;

private:
    QPointer<QGraphicsOpacityEffect> m_effect;
    QPointer<QAbstractAnimation> m_animation;
    bool m_hidden = false;
    std::function<void()> m_hiddenChanged;
};

} // namespace orvel
