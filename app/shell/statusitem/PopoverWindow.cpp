#include "app/shell/statusitem/PopoverWindow.h"

#include "Platform/PlatformLoader.h"

#include <QCursor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QPixmapCache>
#include <QPropertyAnimation>
#include <QScreen>
#include <QWindow>

namespace orvel {

namespace {

// An opening soon after a closing finds the window as it was; the content's
// thumbnails are kept as long.
constexpr std::chrono::seconds kNativeWindowKeepTime(30);

} // namespace

PopoverWindow::PopoverWindow(std::shared_ptr<const InputClock> clock, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_stack(new QStackedLayout(this)),
      m_nativeWindowRelease(kNativeWindowKeepTime, [this] { releaseNativeWindow(); }),
      m_clock(std::move(clock))
{
    setObjectName(QStringLiteral("popover"));
    setWindowTitle(QStringLiteral("Orvel"));
    setAcceptDrops(true);
    // Room for the border the popover draws around its content.
    m_stack->setContentsMargins(1, 1, 1, 1);
    resize(defaultSize);
}

void PopoverWindow::setContent(QWidget* content)
{
    if (m_stack->indexOf(content) < 0)
        m_stack->addWidget(content);
    m_stack->setCurrentWidget(content);
}

QWidget* PopoverWindow::content() const
{
    return m_stack->currentWidget();
}

void PopoverWindow::showRelativeTo(const QRect& anchor, bool animated)
{
    if (isVisible())
        return;
    QScreen* screen = anchor.isEmpty() ? QGuiApplication::screenAt(QCursor::pos())
                                       : QGuiApplication::screenAt(anchor.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    // The window takes its content's size when its layout is first laid out,
    // at the first showing: placed by the size before, a taller content would
    // reach into a panel at the bottom of the screen.
    m_stack->activate();
    move(position(size(), anchor, screen->geometry(), screen->availableGeometry()));
    if (animated) {
        setWindowOpacity(0.0);
        auto* fadeIn = new QPropertyAnimation(this, "windowOpacity", this);
        fadeIn->setDuration(150);
        fadeIn->setEndValue(1.0);
        fadeIn->start(QAbstractAnimation::DeleteWhenStopped);
    } else {
        setWindowOpacity(1.0);
    }
    show();
    raise();
    activateWindow();
    emit shown();
}

bool PopoverWindow::hasBeenSeenBy(std::optional<InputTime> moment) const
{
    if (!isVisible() || !m_onScreen)
        return false;
    if (!moment || !m_onScreenSince)
        return true;
    return *moment - *m_onScreenSince >= m_timeToBeSeen;
}

void PopoverWindow::closePopover()
{
    hide();
}

void PopoverWindow::closeThen(std::function<void()> closed)
{
    std::vector<WId> shown;
    if (isVisible() && internalWinId())
        shown.push_back(internalWinId());
    hide();
    if (!m_settling)
        m_settling = PlatformLoader::forApplication().createScreenSettling();
    m_settling->whenWindowsLeft(shown, std::move(closed));
}

QPoint PopoverWindow::position(const QSize& size, const QRect& anchor, const QRect& screenGeometry,
                               const QRect& availableGeometry)
{
    const QRect area = availableGeometry.isEmpty() ? screenGeometry : availableGeometry;
    QPoint topLeft;
    if (anchor.isEmpty()) {
        topLeft = QPoint(area.right() + 1 - margin - size.width(), area.top() + margin);
    } else {
        const bool iconInUpperHalf = anchor.center().y() < screenGeometry.center().y();
        topLeft.setX(anchor.center().x() - size.width() / 2);
        topLeft.setY(iconInUpperHalf ? anchor.bottom() + 1 + margin : anchor.top() - margin - size.height());
    }
    const QRect inside = area.adjusted(margin, margin, -margin, -margin);
    topLeft.setX(qBound(inside.left(), topLeft.x(), qMax(inside.left(), inside.right() + 1 - size.width())));
    topLeft.setY(qBound(inside.top(), topLeft.y(), qMax(inside.top(), inside.bottom() + 1 - size.height())));
    return topLeft;
}

void PopoverWindow::paintEvent(QPaintEvent*)
{
    // Frameless, so the popover draws its own edge against the desktop.
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void PopoverWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isVisible() && !isActiveWindow())
        closeIfAllowed();
}

void PopoverWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        closeIfAllowed();
        return;
    }
    QWidget::keyPressEvent(event);
}

// The pictures Qt drew of the content's icons for the screen (the sign-in
// view's, the list's) stay in its pixmap cache after the widgets let go of
// them: they go with the window. The next opening draws them again.
void PopoverWindow::releaseNativeWindow()
{
    destroy();
    QPixmapCache::clear();
}

void PopoverWindow::setNativeWindowKeepTime(std::chrono::milliseconds keepTime)
{
    m_nativeWindowRelease.setKeepTime(keepTime);
}

void PopoverWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_nativeWindowRelease.partInUse();
    // The native window, and with it the window handle, is made anew after a
    // release: each showing watches the one it shows.
    windowHandle()->installEventFilter(this);
}

void PopoverWindow::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_onScreen = false;
    m_onScreenSince.reset();
    m_nativeWindowRelease.partUnused();
    emit closed();
}

bool PopoverWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Read as the news comes, the clock gives a time no earlier than the
    // popover reached the screen.
    if (event->type() == QEvent::Expose && watched == windowHandle() && windowHandle()->isExposed() && !m_onScreen) {
        m_onScreen = true;
        m_onScreenSince = m_clock->now();
    }
    return QWidget::eventFilter(watched, event);
}

void PopoverWindow::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void PopoverWindow::dropEvent(QDropEvent* event)
{
    if (m_dropHandler)
        m_dropHandler(event->mimeData()->urls());
    event->acceptProposedAction();
}

void PopoverWindow::closeIfAllowed()
{
    if (!m_shouldClose || m_shouldClose())
        hide();
}

} // namespace orvel
