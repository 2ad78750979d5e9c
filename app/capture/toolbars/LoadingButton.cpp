#include "app/capture/toolbars/LoadingButton.h"

#include "app/capture/toolbars/ToolbarImages.h"

#include "OrvelUI/images/ProgressTint.h"
#include "OrvelUI/layout/ViewLayout.h"

#include <QPainter>
#include <QtMath>
#include <QProgressBar>

namespace orvel {

namespace {

const QString shutterImage = QStringLiteral("icon_shutter");
const QString stopImage = QStringLiteral("icon_screencast_stop");

} // namespace

LoadingButton::LoadingButton(QWidget* parent)
    : QPushButton(parent)
    , m_loadingIndicator(new QProgressBar(this))
{
    setFlat(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    // Fills the place its owner gives it; the picture keeps its proportions.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setupLoadingIndicator();
    setImageName(shutterImage);
}

void LoadingButton::setupLoadingIndicator()
{
    // A busy indicator: no range, so it runs until hidden.
    m_loadingIndicator->setRange(0, 0);
    m_loadingIndicator->setTextVisible(false);
    setTintColor(*m_loadingIndicator, Qt::black);
    m_loadingIndicator->setFixedSize(spinnerSize);
    centerInSuperview(*m_loadingIndicator);
    m_loadingIndicator->hide();
}

void LoadingButton::setUserInteractionEnabled(bool enabled)
{
    m_userInteractionEnabled = enabled;
    // Clicks then reach whatever lies below, as if the button were not there.
    setAttribute(Qt::WA_TransparentForMouseEvents, !enabled);
}

void LoadingButton::updateAppearance(LoadingButtonState state)
{
    switch (state) {
    case LoadingButtonState::notLoading:
    case LoadingButtonState::timerTicking:
        setImageName(shutterImage);
        setUserInteractionEnabled(true);
        m_loadingIndicator->hide();
        break;
    case LoadingButtonState::loading:
        setImageName(shutterImage);
        setUserInteractionEnabled(false);
        m_loadingIndicator->show();
        break;
    case LoadingButtonState::recording:
        setImageName(stopImage);
        setUserInteractionEnabled(true);
        m_loadingIndicator->hide();
        break;
    }
}

void LoadingButton::setImageName(const QString& name)
{
    m_imageName = name;
    update();
}

void LoadingButton::setShadow(const QColor& color, qreal radius)
{
    m_shadowColor = color;
    m_shadowRadius = radius;
    update();
}

QSize LoadingButton::sizeHint() const
{
    return ToolbarImages::naturalSize(m_imageName);
}

void LoadingButton::paintEvent(QPaintEvent*)
{
    // Only the picture, as large as the button allows, centred.
    QPainter painter(this);
    const qreal inset = m_shadowColor.isValid() ? m_shadowRadius : 0;
    const QSize side = ToolbarImages::naturalSize(m_imageName).scaled(size() - 2 * QSize(qCeil(inset), qCeil(inset)),
                                                                     Qt::KeepAspectRatio);
    const QRect target(QPoint((width() - side.width()) / 2, (height() - side.height()) / 2), side);
    if (m_shadowColor.isValid()) {
        // Rings fading outwards, drawn by the button itself: a shadow effect
        // inside the toolbar's own fade effect would not be painted.
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        for (int step = 3; step >= 1; --step) {
            QColor ring = m_shadowColor;
            ring.setAlphaF(m_shadowColor.alphaF() / 3);
            painter.setBrush(ring);
            const qreal grow = inset * step / 3.0;
            painter.drawEllipse(QRectF(target).adjusted(-grow, -grow, grow, grow));
        }
    }
    painter.setOpacity(isEnabled() ? 1.0 : 0.5);
    painter.drawPixmap(target, ToolbarImages::icon(m_imageName, side).pixmap(side));
}

} // namespace orvel
