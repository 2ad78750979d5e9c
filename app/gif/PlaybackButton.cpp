/*
 * Draws a square button by hand, with a sign that follows the playing state. A press does not
 * change that state: it only emits the base class's signals, and the sign, tooltip and accessible
 * name change when setPlaying() is called. Painting goes from the background to the sign and ends
 * with the focus ring.
 */
#include "app/gif/PlaybackButton.h"

#include "app/controls/AppColors.h"

#include "OrvelShared/foundation/strings/Strings.h"
#include "OrvelUI/buttons/KeyboardFocusRing.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

namespace orvel {

namespace {

constexpr int kPlaybackButtonSide = 36;
constexpr qreal kPlaybackButtonCornerRadius = 5;
constexpr qreal kPlaybackButtonDisabledOpacity = 0.3;
// The sign's height, and the width of each pause bar.
constexpr qreal kPlaybackSignHeight = 14;
constexpr qreal kPauseBarWidth = 4;

} // namespace

PlaybackButton::PlaybackButton(QWidget* parent)
    : QAbstractButton(parent), m_focusRing(new KeyboardFocusRing(*this, kPlaybackButtonCornerRadius))
{
    setObjectName(QStringLiteral("playbackButton"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // Layouts then keep the button at its sizeHint() instead of stretching it.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The call gives a new button its tooltip and accessible name, which the initial value of
    // m_playing alone would not.
    setPlaying(false);
}

void PlaybackButton::setPlaying(bool playing)
{
    m_playing = playing;
    // The text names what a press will do, so it is the pause title while the movie plays.
    const QString title = Strings::text(playing ? QStringLiteral("video_editor_vc_pause_btnTitle")
                                                : QStringLiteral("video_editor_vc_play_btnTitle"));
    setToolTip(title);
    setAccessibleName(title);
    update();
}

QSize PlaybackButton::sizeHint() const
{
    return {kPlaybackButtonSide, kPlaybackButtonSide};
}

void PlaybackButton::paintEvent(QPaintEvent*)
{
    {
        // The inner block ends this painter before the focus ring is painted, as Qt allows only
        // one active painter on a widget at a time.
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The opacity holds for what is drawn after it, so background and sign fade together.
        if (!isEnabled())
            painter.setOpacity(kPlaybackButtonDisabledOpacity);
        painter.setPen(Qt::NoPen);
        painter.setBrush(isDown() ? AppColors::appBlueColor()
                                  : AppColors::namedColor(u"trim_button_background_color").value_or(Qt::darkGray));
        painter.drawRoundedRect(rect(), kPlaybackButtonCornerRadius, kPlaybackButtonCornerRadius);
        painter.setBrush(Qt::white);
        const QPointF centre = QRectF(rect()).center();
        if (m_playing) {
            // The bars' middles lie 3 units either side of the centre. Being 4 wide, they cover -5
            // to -1 and 1 to 5, which leaves a gap of 2.
            for (const qreal side : {-1.0, 1.0})
                painter.drawRect(QRectF(centre.x() + side * (kPauseBarWidth * 0.75) - kPauseBarWidth / 2,
                                        centre.y() - kPlaybackSignHeight / 2, kPauseBarWidth, kPlaybackSignHeight));
        } else {
            // Drawn a little right of the centre, where the eye puts a
            // triangle's middle.
            QPainterPath triangle;
            // With a height of 14, the triangle reaches from 4.9 left of the centre to 7 right of
            // it.
            triangle.moveTo(centre.x() - kPlaybackSignHeight * 0.35, centre.y() - kPlaybackSignHeight / 2);
            triangle.lineTo(centre.x() + kPlaybackSignHeight * 0.5, centre.y());
            triangle.lineTo(centre.x() - kPlaybackSignHeight * 0.35, centre.y() + kPlaybackSignHeight / 2);
            triangle.closeSubpath();
            painter.drawPath(triangle);
        }
    }
    m_focusRing->paint();
}

void PlaybackButton::keyPressEvent(QKeyEvent* event)
{
    // An ignored key event goes on to the parent widget, which is how the arrows reach the window.
    // Other keys, Space among them, keep the base class's handling.
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        // A plain button would move the focus with them.
        event->ignore();
        return;
    default:
        QAbstractButton::keyPressEvent(event);
    }
}

} // namespace orvel
