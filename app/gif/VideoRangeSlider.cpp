/*
 * Draws a time line on which the user picks a range and a playhead, all kept in milliseconds.
 * position() and time() convert between a time and an x on the groove, and painting, hit testing
 * and dragging rely on that pair. Changes to the range end in moveActiveHandle(), whose clamping
 * keeps 0 <= start <= end <= duration, while the playhead goes through setPlayhead().
 * setDuration() comes first: until then the length is 0 and nothing can move.
 */
#include "app/gif/VideoRangeSlider.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace orvel {

namespace {

constexpr qreal kHandleWidth = 12;
constexpr qreal kHeight = 36;
// A press this close to the playhead's line takes the playhead.
constexpr qreal kPlayheadReach = 5;
constexpr qreal kPlayheadWidth = 2;

} // namespace

VideoRangeSlider::VideoRangeSlider(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("videoRangeSlider"));
    setFocusPolicy(Qt::StrongFocus);
    setMinimumHeight(static_cast<int>(kHeight));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// Emits neither signal, so a caller that shows the range reads start() and end() afterwards. A
// negative length counts as 0, which keeps the bounds of the later clamps in the order std::clamp
// requires.
void VideoRangeSlider::setDuration(std::chrono::milliseconds duration)
{
    m_duration = std::max(duration, std::chrono::milliseconds{0});
    m_start = std::chrono::milliseconds{0};
    m_end = m_duration;
    m_playhead = std::chrono::milliseconds{0};
    update();
}

void VideoRangeSlider::setPlayhead(std::chrono::milliseconds time)
{
    const std::chrono::milliseconds kept = std::clamp(time, std::chrono::milliseconds{0}, m_duration);
    if (kept == m_playhead)
        return;
    m_playhead = kept;
    update();
}

// The user's path to the playhead: it emits only when the clamped time differs, so dragging on
// past an end of the line stays silent.
void VideoRangeSlider::dragPlayhead(std::chrono::milliseconds to)
{
    const std::chrono::milliseconds before = m_playhead;
    setPlayhead(to);
    if (m_playhead != before)
        emit playheadMoved(m_playhead);
}

QSize VideoRangeSlider::sizeHint() const
{
    return {300, static_cast<int>(kHeight)};
}

QRectF VideoRangeSlider::groove() const
{
    return QRectF(rect()).adjusted(kHandleWidth, 4, -kHandleWidth, -4);
}

qreal VideoRangeSlider::position(std::chrono::milliseconds time) const
{
    const QRectF line = groove();
    // A length of 0 would divide 0 by 0; everything then sits at the left end.
    if (m_duration.count() == 0)
        return line.left();
    return line.left() + line.width() * static_cast<qreal>(time.count()) / static_cast<qreal>(m_duration.count());
}

std::chrono::milliseconds VideoRangeSlider::time(qreal x) const
{
    const QRectF line = groove();
    if (line.width() <= 0)
        return std::chrono::milliseconds{0};
    // An x beyond the groove gives the nearer end. At 300 wide the groove runs from 12 to 288, so
    // for 10000 ms x = 81 is a quarter of the way and gives 2500 ms.
    const qreal part = std::clamp((x - line.left()) / line.width(), 0.0, 1.0);
    return std::chrono::milliseconds(std::llround(part * static_cast<qreal>(m_duration.count())));
}

// The start handle's right edge and the end handle's left edge mark the times, so the two touch
// without overlapping when start equals end. This is why the groove leaves one handle width free
// at each side.
QRectF VideoRangeSlider::handleRect(Handle handle) const
{
    const QRectF line = groove();
    if (handle == Handle::start)
        return {position(m_start) - kHandleWidth, line.top(), kHandleWidth, line.height()};
    return {position(m_end), line.top(), kHandleWidth, line.height()};
}

void VideoRangeSlider::moveActiveHandle(std::chrono::milliseconds to)
{
    std::chrono::milliseconds& moved = m_activeHandle == Handle::start ? m_start : m_end;
    // Each handle stops at the other: with a range of 2000 to 5000 ms, sending the start handle to
    // 6000 leaves it at 5000.
    const std::chrono::milliseconds clamped = m_activeHandle == Handle::start ? std::clamp(to, std::chrono::milliseconds{0}, m_end)
                                                                              : std::clamp(to, m_start, m_duration);
    if (clamped == moved)
        return;
    moved = clamped;
    update();
    emit handleMoved(moved);
}

void VideoRangeSlider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF line = groove();
    painter.fillRect(line, palette().color(QPalette::Mid));
    const QRectF chosen(QPointF(position(m_start), line.top()), QPointF(position(m_end), line.bottom()));
    painter.fillRect(chosen, palette().color(QPalette::Highlight).lighter(150));
    const QColor handleColour(255, 196, 0);
    for (const Handle handle : {Handle::start, Handle::end}) {
        const bool active = handle == m_activeHandle && hasFocus();
        painter.setPen(QPen(active ? palette().color(QPalette::Highlight) : QColor(Qt::transparent), 2));
        painter.setBrush(handleColour);
        painter.drawRoundedRect(handleRect(handle), 3, 3);
    }
    // A white line edged in black, seen on the range and off it, in light
    // and dark palettes alike.
    const qreal x = position(m_playhead);
    painter.setPen(QPen(QColor(0, 0, 0, 160), kPlayheadWidth + 2));
    painter.drawLine(QPointF(x, line.top()), QPointF(x, line.bottom()));
    painter.setPen(QPen(Qt::white, kPlayheadWidth));
    painter.drawLine(QPointF(x, line.top()), QPointF(x, line.bottom()));
}

void VideoRangeSlider::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const qreal x = event->position().x();
    // A handle wins over the playhead where they overlap, as after setDuration(), when both mark 0
    // and the playhead's reach covers part of the start handle.
    const bool onHandle = handleRect(Handle::start).contains(event->position())
        || handleRect(Handle::end).contains(event->position());
    if (!onHandle && std::abs(x - position(m_playhead)) <= kPlayheadReach) {
        m_dragging = Drag::playhead;
        return;
    }
    // The nearer handle takes the press; between equal distances the one on
    // the pressed side of the range does.
    const qreal toStart = std::abs(x - handleRect(Handle::start).center().x());
    const qreal toEnd = std::abs(x - handleRect(Handle::end).center().x());
    m_activeHandle = toStart < toEnd || (toStart == toEnd && x < position(m_start)) ? Handle::start : Handle::end;
    m_dragging = Drag::handle;
    moveActiveHandle(time(x));
    // moveActiveHandle() repaints only when the time changes, yet the press may have switched the
    // active handle, whose outline has to be redrawn.
    update();
}

void VideoRangeSlider::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging == Drag::handle)
        moveActiveHandle(time(event->position().x()));
    else if (m_dragging == Drag::playhead)
        dragPlayhead(time(event->position().x()));
}

void VideoRangeSlider::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_dragging = Drag::none;
}

void VideoRangeSlider::keyPressEvent(QKeyEvent* event)
{
    const std::chrono::milliseconds current = m_activeHandle == Handle::start ? m_start : m_end;
    // The plain arrows are the window's, which steps the picture with them.
    const bool withShift = event->modifiers() == Qt::ShiftModifier;
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
        if (!withShift) {
            QWidget::keyPressEvent(event);
            return;
        }
        moveActiveHandle(current + (event->key() == Qt::Key_Left ? -step : step));
        break;
    case Qt::Key_PageDown:
        moveActiveHandle(current - 10 * step);
        break;
    case Qt::Key_PageUp:
        moveActiveHandle(current + 10 * step);
        break;
    case Qt::Key_Home:
        // The clamp in moveActiveHandle() decides how far this goes: the end handle stops at the
        // start handle, not at 0.
        moveActiveHandle(std::chrono::milliseconds{0});
        break;
    case Qt::Key_End:
        moveActiveHandle(m_duration);
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

bool VideoRangeSlider::focusNextPrevChild(bool next)
{
    // The two handles are two stops of the focus chain.
    const Handle within = next ? Handle::start : Handle::end;
    // Returning true keeps the focus here while the active handle changes; from the other handle
    // the base class looks for the next widget.
    if (m_activeHandle == within) {
        m_activeHandle = next ? Handle::end : Handle::start;
        update();
        return true;
    }
    return QWidget::focusNextPrevChild(next);
}

} // namespace orvel
