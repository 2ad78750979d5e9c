/*
 * Keeps the look a button should have, its style values and state, apart from the look on screen,
 * which four colour transitions hold. Changed colours, radii, border or shadow values go through
 * styleChanged(), which sets the shown colours at once; a changed state goes through
 * updateColors(), which moves them there over time. A press toggles the state, a release inside
 * toggles it back and emits clicked(), and leaving or disabling the button undoes the press.
 * paintEvent() draws everything but the shadow, which a graphics effect adds around the result.
 */
#include "app/controls/StyledButton.h"

#include "Platform/dispatch/MainQueue.h"

#include <QApplication>
#include <QEnterEvent>
#include <QFontMetricsF>
#include <QGraphicsDropShadowEffect>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace orvel {

namespace {

// Space around the title in the button's natural size.
constexpr QSizeF titlePadding(10, 2);
// Gap between the image and the title, which the image sits left of.
constexpr qreal imageSpacing = 8;
// The shadow falls a little below the button, as light from above would cast it.
constexpr QPointF shadowOffset(0, 3);

} // namespace

// Three transitions only need a repaint when their colour moves. The shadow is not drawn in
// paintEvent(), so its transition has to update the graphics effect instead.
StyledButton::StyledButton(QWidget* parent)
    : QWidget(parent)
    , m_shownBackground([this] { update(); })
    , m_shownText([this] { update(); })
    , m_shownBorder([this] { update(); })
    , m_shownShadow([this] { updateShadow(); })
{
    assertMainThread("StyledButton");
    // A click on the button leaves the keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
    styleChanged();
}

StyledButton::~StyledButton() = default;

// The centre is in the parent's coordinates: radius 30 around (100, 50) gives a 60 by 60 button at
// (70, 20). Without a parent the caller owns the button.
StyledButton* StyledButton::roundButton(const QString& title, qreal radius, QPointF center, QWidget* parent)
{
    auto* button = new StyledButton(parent);
    button->setTitle(title);
    button->setGeometry(QRectF(center.x() - radius, center.y() - radius, 2 * radius, 2 * radius).toRect());
    button->setCornerRadius(radius);
    QFont font = QApplication::font();
    // Radius 30 gives 2 * 30 / 3 = 20 pixels. The lower bound of 1 matters for tiny buttons, since
    // a font's pixel size must be above zero.
    font.setPixelSize(std::max(1, qRound(2 * radius / 3)));
    button->setFont(font);
    return button;
}

void StyledButton::setTitle(const QString& title)
{
    m_title = title;
    updateGeometry();
    update();
}

void StyledButton::setImage(const QPixmap& image)
{
    m_image = image;
    update();
}

void StyledButton::setState(State state)
{
    m_state = state;
    updateColors();
}

void StyledButton::setDefaultTitleYPosition(qreal inset)
{
    m_defaultTitleYPosition = inset;
    update();
}

void StyledButton::setTextColor(const QColor& color)
{
    m_textColor = color;
    styleChanged();
}

void StyledButton::setActiveTextColor(const QColor& color)
{
    m_activeTextColor = color;
    styleChanged();
}

void StyledButton::setCornerRadius(double radius)
{
    m_cornerRadius = radius;
    styleChanged();
}

void StyledButton::setBorderWidth(double width)
{
    m_borderWidth = width;
    styleChanged();
}

void StyledButton::setBorderColor(const QColor& color)
{
    m_borderColor = color;
    styleChanged();
}

void StyledButton::setActiveBorderColor(const QColor& color)
{
    m_activeBorderColor = color;
    styleChanged();
}

void StyledButton::setBackgroundColor(const QColor& color)
{
    m_backgroundColor = color;
    styleChanged();
}

void StyledButton::setActiveBackgroundColor(const QColor& color)
{
    m_activeBackgroundColor = color;
    styleChanged();
}

void StyledButton::setShadowRadius(double radius)
{
    m_shadowRadius = radius;
    styleChanged();
}

void StyledButton::setActiveShadowRadius(double radius)
{
    m_activeShadowRadius = radius;
    styleChanged();
}

void StyledButton::setShadowOpacity(double opacity)
{
    m_shadowOpacity = opacity;
    styleChanged();
}

void StyledButton::setActiveShadowOpacity(double opacity)
{
    m_activeShadowOpacity = opacity;
    styleChanged();
}

void StyledButton::setShadowColor(const QColor& color)
{
    m_shadowColor = color;
    styleChanged();
}

void StyledButton::setActiveShadowColor(const QColor& color)
{
    m_activeShadowColor = color;
    styleChanged();
}

// Gives an empty function when none is stored. Handing that back to setColorGenerator() removes
// the entry, so a caller can save a generator and restore it later either way.
StyledButton::ColorGenerator StyledButton::colorGenerator(ColorKey key) const
{
    const auto found = m_colorGenerators.find(key);
    return found == m_colorGenerators.end() ? ColorGenerator() : found->second;
}

void StyledButton::setColorGenerator(ColorKey key, ColorGenerator generator)
{
    // Empty callbacks never enter the map, which lets color() call whatever it finds there without
    // a check.
    if (generator)
        m_colorGenerators[key] = std::move(generator);
    else
        m_colorGenerators.erase(key);
}

// The generator runs again at each call and its result is not kept, so it can follow things that
// change, such as the palette.
QColor StyledButton::color(ColorKey key) const
{
    const auto found = m_colorGenerators.find(key);
    return found == m_colorGenerators.end() ? storedColor(key) : found->second();
}

QColor StyledButton::storedColor(ColorKey key) const
{
    // With no default case, compilers can warn about a key that is added but not handled. The
    // return after the switch covers values outside the enum with an invalid colour.
    switch (key) {
    case ColorKey::textColor:
        return m_textColor;
    case ColorKey::activeTextColor:
        return m_activeTextColor;
    case ColorKey::borderColor:
        return m_borderColor;
    case ColorKey::activeBorderColor:
        return m_activeBorderColor;
    case ColorKey::backgroundColor:
        return m_backgroundColor;
    case ColorKey::activeBackgroundColor:
        return m_activeBackgroundColor;
    case ColorKey::shadowColor:
        return m_shadowColor;
    case ColorKey::activeShadowColor:
        return m_activeShadowColor;
    }
    return {};
}

StyledButton::ShownColors StyledButton::colorsForState() const
{
    if (isActive()) {
        return {color(ColorKey::activeBackgroundColor), color(ColorKey::activeTextColor),
                color(ColorKey::activeBorderColor),
                m_activeShadowColor.isValid() ? m_activeShadowColor : color(ColorKey::shadowColor)};
    }
    return {color(ColorKey::backgroundColor), color(ColorKey::textColor), color(ColorKey::borderColor),
            color(ColorKey::shadowColor)};
}

// Only the exact value useNormalValue (-1) falls back: with a normal radius of 4, an active radius
// of -1 gives 4 while the button is on, but an active radius of 0 is a real setting and gives 0.
double StyledButton::effectiveShadowRadius() const
{
    return isActive() && m_activeShadowRadius != useNormalValue ? m_activeShadowRadius : m_shadowRadius;
}

double StyledButton::effectiveShadowOpacity() const
{
    return isActive() && m_activeShadowOpacity != useNormalValue ? m_activeShadowOpacity : m_shadowOpacity;
}

// A changed style value shows at once, in the look of the current state.
void StyledButton::styleChanged()
{
    const ShownColors colors = colorsForState();
    m_shownBackground.set(colors.background);
    m_shownText.set(colors.text);
    m_shownBorder.set(colors.border);
    m_shownShadow.set(colors.shadow);
    // Radius and opacity are not part of the shown colours, so the effect must be brought up to
    // date even when the shadow colour stayed the same.
    updateShadow();
    update();
}

// From off, a press gives on and the release or a cancelled press gives off again, so each toggle
// on press needs exactly one to undo it.
void StyledButton::toggleState()
{
    m_state = m_state == State::off ? State::on : State::off;
}

void StyledButton::updateColors()
{
    const ShownColors colors = colorsForState();
    // The state being entered picks the duration: 200 ms towards on, 100 ms back from it.
    const std::chrono::milliseconds duration = isActive() ? activeTransition : normalTransition;
    m_shownBackground.animateTo(colors.background, duration);
    m_shownBorder.animateTo(colors.border, duration);
    m_shownShadow.animateTo(colors.shadow, duration);
    m_shownText.animateTo(colors.text, duration);
    // Radius and opacity are not animated. They switch to the new state's values here, while the
    // shadow's colour is still on its way.
    updateShadow();
}

void StyledButton::updateShadow()
{
    QColor shadow = m_shownShadow.value();
    // The opacity scales the colour's own alpha: alpha 0.5 with opacity 0.4 gives 0.2. The clamp
    // keeps the product within the range that QColor accepts.
    shadow.setAlphaF(static_cast<float>(shadow.alphaF() * std::clamp(effectiveShadowOpacity(), 0.0, 1.0)));
    if (shadow.alpha() == 0) {
        if (m_shadowEffect) {
            // QWidget owns its effect and deletes it when it is replaced or removed, so the
            // pointer must be cleared along with it or the next update would use a deleted object.
            setGraphicsEffect(nullptr);
            m_shadowEffect = nullptr;
        }
        return;
    }
    // Qt renders a widget with an effect through an offscreen pixmap, so the effect exists only
    // while there is a shadow to show.
    if (!m_shadowEffect) {
        m_shadowEffect = new QGraphicsDropShadowEffect(this);
        m_shadowEffect->setOffset(shadowOffset);
        setGraphicsEffect(m_shadowEffect);
    }
    // The blur reaches twice the shadow radius, as a soft shadow's edge does.
    m_shadowEffect->setBlurRadius(2 * std::max(0.0, effectiveShadowRadius()));
    m_shadowEffect->setColor(shadow);
}

// In a 100 by 30 button, a 40 by 16 title with a 12 wide image and an inset of 2 starts centred at
// (30, 7), is inset to (42, 9) and ends as 40 by 12. The width comes from the text again because
// the image should shift the title, not narrow it. An inset above half the text height would make
// the height negative, hence the lower bound of 0.
QRectF StyledButton::titleRect() const
{
    const QSizeF text = QFontMetricsF(font()).size(Qt::TextSingleLine, m_title);
    const qreal imageWidth = m_image.isNull() ? 0.0 : m_image.deviceIndependentSize().width();
    const QRectF centred((width() - text.width()) * 0.5, (height() - text.height()) * 0.5, text.width(), text.height());
    // The title moves right by the image's width, making room for the image on
    // its left, and down by the title inset.
    const QRectF inset = centred.adjusted(imageWidth, m_defaultTitleYPosition, -imageWidth, -m_defaultTitleYPosition);
    return QRectF(std::round(inset.x()), std::round(inset.y()), text.width(), std::max(0.0, inset.height()));
}

QRectF StyledButton::imageRect() const
{
    if (m_image.isNull())
        return {};
    const QSizeF size = m_image.deviceIndependentSize();
    const QRectF title = titleRect();
    // Continuing the titleRect() numbers, a 12 by 12 image lands at x = 42 - 8 - 12 = 22 and y =
    // 15 - 6 = 9, centred on the title's rectangle.
    return QRectF(title.left() - imageSpacing - size.width(), title.center().y() - size.height() * 0.5, size.width(),
                  size.height());
}

QSize StyledButton::sizeHint() const
{
    const QSizeF text = QFontMetricsF(font()).size(Qt::TextSingleLine, m_title);
    return QSize(static_cast<int>(std::ceil(text.width() + titlePadding.width())),
                 static_cast<int>(std::ceil(text.height() + titlePadding.height())));
}

void StyledButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(alphaValue());

    const QRectF bounds = rect();
    // A radius beyond half the shorter side is cut to it: 50 on a 100 by 30 button becomes 15,
    // which gives fully round ends.
    const qreal radius = std::clamp(m_cornerRadius, 0.0, std::min(bounds.width(), bounds.height()) / 2);
    QPainterPath shape;
    shape.addRoundedRect(bounds, radius, radius);
    painter.fillPath(shape, m_shownBackground.value());

    if (m_borderWidth > 0) {
        // The border lies inside the bounds, following the rounded corners.
        const qreal half = m_borderWidth / 2;
        // The pen is centred on its path, so the path's radius shrinks with it: radius 6 and width
        // 2 give a path 1 inside with radius 5, whose outer edge meets the background's corner.
        const qreal borderRadius = std::max(0.0, radius - half);
        painter.setPen(QPen(m_shownBorder.value(), m_borderWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(bounds.adjusted(half, half, -half, -half), borderRadius, borderRadius);
    }

    if (!m_image.isNull())
        painter.drawPixmap(imageRect(), m_image, QRectF(m_image.rect()));

    painter.setFont(font());
    painter.setPen(m_shownText.value());
    // titleRect() can be lower than the text, so without TextDontClip the bottom of the letters
    // could be cut off.
    painter.drawText(titleRect(), Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip, m_title);
}

void StyledButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // Set directly because a press can come without an enter event before it. Were it still false,
    // the first move outside would count as no change and would not cancel the press.
    m_pointerInside = true;
    m_isMouseDown = true;
    toggleState();
    updateColors();
}

// The pointer is grabbed while pressed; leaving and re-entering the button
// show in the moves it reports.
void StyledButton::mouseMoveEvent(QMouseEvent* event)
{
    pointerMoved(rect().contains(event->position().toPoint()));
}

void StyledButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // Handled before the press is checked, so a release outside first cancels the press in
    // mouseExited() and then returns without a click.
    pointerMoved(rect().contains(event->position().toPoint()));
    if (!m_isMouseDown)
        return;
    m_isMouseDown = false;
    toggleState();
    updateColors();
    // Emitted last, so that slots see the button already released and back in its earlier state.
    emit clicked();
}

void StyledButton::enterEvent(QEnterEvent*)
{
    pointerMoved(true);
}

void StyledButton::leaveEvent(QEvent*)
{
    pointerMoved(false);
}

void StyledButton::pointerMoved(bool inside)
{
    // Enter, leave, move and release events can report the same crossing; only the first one
    // counts, or the state would toggle twice.
    if (inside == m_pointerInside)
        return;
    m_pointerInside = inside;
    if (inside)
        mouseEntered();
    else
        mouseExited();
}

void StyledButton::mouseEntered()
{
    if (!m_isMouseDown)
        return;
    toggleState();
    updateColors();
}

// Leaving while pressed returns to the previous look and cancels the click.
void StyledButton::mouseExited()
{
    if (!m_isMouseDown)
        return;
    toggleState();
    updateColors();
    // Coming back with the mouse button still held therefore neither lights the button again nor
    // makes the release a click.
    m_isMouseDown = false;
}

void StyledButton::cancelPress()
{
    if (!m_isMouseDown)
        return;
    m_isMouseDown = false;
    toggleState();
    updateColors();
}

void StyledButton::changeEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::EnabledChange:
        // A disabled button lets clicks through to what lies beneath it.
        setAttribute(Qt::WA_TransparentForMouseEvents, !isEnabled());
        // Qt sends no mouse events to a disabled widget, so the release that would undo the toggle
        // may not arrive.
        if (!isEnabled())
            cancelPress();
        update();
        break;
    case QEvent::FontChange:
        updateGeometry();
        update();
        break;
    case QEvent::PaletteChange:
        // Generators may derive their colours from the palette, so all colours are read again.
        styleChanged();
        break;
    default:
        break;
    }
    QWidget::changeEvent(event);
}

} // namespace orvel
