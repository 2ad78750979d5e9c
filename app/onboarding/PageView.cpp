/*
 * Shows one carousel slide, a picture with a title and a description, and slides each of the three
 * in with a fade. restingFrame() is the one source of their places: layoutContent() puts the views
 * there at once, and animate() ends its movement there. Each view carries an opacity effect from
 * construction on, which both methods use. Running animations are kept by key, so a new one
 * replaces the one under the same key.
 */
#include "app/onboarding/PageView.h"

#include "app/controls/AppColors.h"

#include "OrvelUI/views/OnScreenPicture.h"
#include "Platform/dispatch/MainQueue.h"

#include <QGraphicsOpacityEffect>
#include <QIcon>
#include <QLabel>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>

namespace orvel {

namespace {

constexpr int imageHeight = 55;
// The title starts at 55 + 20 = 75 and ends at 102, where the description begins; that one ends at
// 174.
constexpr int titleTop = imageHeight + 20;
constexpr int titleHeight = 27;
constexpr int descriptionHeight = 72;

QLabel* textView(const QString& text, int weight, int pixelSize, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setWordWrap(true);
    QFont font(QStringLiteral("Open Sans"));
    font.setWeight(QFont::Weight(weight));
    font.setPixelSize(pixelSize);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, AppColors::appSecondaryTextColor(appearanceOf(*parent)));
    label->setPalette(palette);
    // The label owns this effect. It has to be there before opacityOf() is called on the label.
    label->setGraphicsEffect(new QGraphicsOpacityEffect(label));
    return label;
}

// The cast is unchecked: it holds only for views given a QGraphicsOpacityEffect, as textView()
// does for the texts and the constructor for the picture. Replacing that effect with another kind
// would break it.
QGraphicsOpacityEffect* opacityOf(QWidget* view)
{
    return static_cast<QGraphicsOpacityEffect*>(view->graphicsEffect());
}

} // namespace

PageView::PageView(const QString& imagePath, const QString& title, const QString& description, QWidget* parent)
    : QWidget(parent)
    , m_imageView(new OnScreenPicture(QIcon(imagePath), QSize(fittingSize.width(), imageHeight), this))
    , m_titleView(textView(title, QFont::ExtraBold, 19, this))
    , m_descriptionView(textView(description, QFont::Normal, 16, this))
{
    assertMainThread("PageView");
    m_imageView->setGraphicsEffect(new QGraphicsOpacityEffect(m_imageView));
}

QWidget* PageView::titleView() const
{
    return m_titleView;
}

QWidget* PageView::descriptionView() const
{
    return m_descriptionView;
}

QWidget* PageView::imageView() const
{
    return m_imageView;
}

void PageView::layoutContent()
{
    // An animation stopped before its end does not emit finished(), so its own handler does not
    // restore the view. The loop below therefore resets both the frame and the opacity, or a view
    // could stay displaced and half faded.
    for (const QPointer<QAbstractAnimation>& animation : std::as_const(m_animations)) {
        if (animation)
            animation->stop();
    }
    m_animations.clear();
    for (QWidget* view : {imageView(), titleView(), descriptionView()}) {
        view->setGeometry(restingFrame(view));
        opacityOf(view)->setOpacity(1.0);
    }
}

// The picture in a band along the top, the title 20 below it and the
// description right under the title, both inset from the sides.
QRect PageView::restingFrame(const QWidget* view) const
{
    if (view == m_imageView)
        return {0, 0, width(), imageHeight};
    const int textWidth = width() - 2 * textInset;
    if (view == m_titleView)
        return {textInset, titleTop, textWidth, titleHeight};
    return {textInset, titleTop + titleHeight, textWidth, descriptionHeight};
}

// The view's frame stays where it rests; only the animation moves it and
// fades it in, and it ends there, fully opaque.
void PageView::animate(QWidget* view, const QString& key, qreal offset, std::chrono::milliseconds duration)
{
    // Two groups must not drive the same view's position and opacity together. The entry outlives
    // a finished animation, but its QPointer is null by then.
    if (const QPointer<QAbstractAnimation> running = m_animations.take(key))
        running->stop();
    const QPoint rest = restingFrame(view).topLeft();
    auto* group = new QParallelAnimationGroup(this);
    auto* movement = new QPropertyAnimation(view, "pos", group);
    movement->setObjectName(key + QStringLiteral("_movement"));
    // The offset is horizontal, and its sign gives the side the view comes from: for the picture,
    // resting at x 0, an offset of 30.4 starts it at x 30 and -30.4 at x -30.
    movement->setStartValue(rest + QPoint(qRound(offset), 0));
    movement->setEndValue(rest);
    auto* fade = new QPropertyAnimation(opacityOf(view), "opacity", group);
    fade->setObjectName(key + QStringLiteral("_opacity"));
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    for (QPropertyAnimation* animation : {movement, fade}) {
        animation->setDuration(int(duration.count()));
        animation->setEasingCurve(QEasingCurve::InOutQuad);
        group->addAnimation(animation);
    }
    // Stopped early, the view still rests where its frame puts it.
    connect(group, &QAbstractAnimation::finished, view, [view, rest] {
        view->move(rest);
        opacityOf(view)->setOpacity(1.0);
    });
    m_animations.insert(key, group);
    // The group deletes itself once stopped, which is why the map holds guarded pointers.
    group->start(QAbstractAnimation::DeleteWhenStopped);
}

// Laid out once, on the first pass; later placements come from the carousel.
void PageView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_didLayout)
        return;
    // Set on the first resize, as restingFrame() needs a real width. Later resizes leave the views
    // and running animations alone.
    m_didLayout = true;
    layoutContent();
}

} // namespace orvel
