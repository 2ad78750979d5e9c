#include "app/menubar/StatusItemManager.h"

#include "OrvelShared/foundation/strings/Strings.h"
#include "Platform/dispatch/MainQueue.h"

#include <QApplication>
#include <QCursor>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include <algorithm>

namespace orvel {

namespace {

// The sizes trays ask icons for.
constexpr int iconSizes[] = {16, 22, 24, 32, 48, 64};
// The icon's width in a tray that does not say.
constexpr qreal defaultIconWidth = 22;

} // namespace

void StatusItemManager::setup(QSystemTrayIcon* statusItem)
{
    assertMainThread("StatusItemManager::setup");
    m_statusItem = statusItem;
    if (!statusItem)
        return;
    m_idleIcon = statusItem->icon();
    m_idleToolTip = statusItem->toolTip();
    m_statusBarDefaultWidth = m_length;
}

QRect StatusItemManager::statusItemGeometry() const
{
    if (!m_statusItem || !m_statusItem->isVisible() || !QSystemTrayIcon::isSystemTrayAvailable())
        return {};
    return m_statusItem->geometry();
}

void StatusItemManager::setIgnoreProgressUpdates(bool ignore)
{
    assertMainThread("StatusItemManager::setIgnoreProgressUpdates");
    m_ignoreProgressUpdates = ignore;
    if (ignore)
        resetProgress();
}

void StatusItemManager::setTitle(const std::optional<QString>& title)
{
    assertMainThread("StatusItemManager::setTitle");
    MainQueue::async([alive = std::weak_ptr(m_lifetime), this, text = title.value_or(QString())] {
        if (!alive.expired())
            applyTitle(text);
    });
}

void StatusItemManager::setPausedTitle(const QString& time)
{
    assertMainThread("StatusItemManager::setPausedTitle");
    MainQueue::async([alive = std::weak_ptr(m_lifetime), this, time] {
        if (!alive.expired())
            applyTitle(time, true);
    });
}

void StatusItemManager::showProgress(const std::optional<QString>& text)
{
    assertMainThread("StatusItemManager::showProgress");
    if (m_ignoreProgressUpdates)
        return;
    if (!text) {
        resetProgress();
        return;
    }
    if (!m_statusItem)
        return;
    m_length = fullProgressWidth();
    applyTitle(*text);
}

void StatusItemManager::resetProgress()
{
    applyTitle(QString());
    m_length = m_statusBarDefaultWidth;
}

void StatusItemManager::applyTitle(const QString& title, bool paused)
{
    // Nothing shows it before the hand-over, and the hand-over starts idle.
    if (!m_statusItem)
        return;
    m_title = title;
    m_paused = paused;
    m_statusItem->setIcon(paused ? pausedIcon(m_idleIcon) : iconWithTitle(m_idleIcon, title));
    const QString shownTitle = paused ? Strings::text(QStringLiteral("statusitem_paused_format")).arg(title) : title;
    const QString previousToolTip = m_statusItem->toolTip();
    const QString toolTip = title.isEmpty() ? m_idleToolTip : m_idleToolTip + QStringLiteral(" — ") + shownTitle;
    m_statusItem->setToolTip(toolTip);
    // A tray of the XEmbed kind shows the tooltip once, as it was when the
    // pointer came to rest; the time it shows goes on with the recording.
    if (QToolTip::isVisible() && QToolTip::text() == previousToolTip && previousToolTip != toolTip)
        QToolTip::showText(QCursor::pos(), toolTip);
}

qreal StatusItemManager::fullProgressWidth()
{
    if (!m_fullProgressWidth) {
        if (!m_statusItem) {
            m_fullProgressWidth = m_statusBarDefaultWidth;
        } else {
            const QRect geometry = m_statusItem->geometry();
            const qreal iconWidth = geometry.isEmpty() ? defaultIconWidth : geometry.width();
            m_fullProgressWidth = QFontMetricsF(QApplication::font()).horizontalAdvance(QStringLiteral("100%"))
                                  + iconWidth;
        }
    }
    return *m_fullProgressWidth;
}

// The icon at each of the tray's sizes, covered by a dark plate with what
// the drawing puts on it in white.
QIcon StatusItemManager::iconDrawnOver(const QIcon& icon, const std::function<void(QPainter&, QSizeF)>& draw)
{
    QIcon drawnOver;
    QList<QSize> drawn;
    for (const int side : iconSizes) {
        // An icon gives no pixmap larger than its own pictures: each size once.
        QPixmap pixmap = icon.pixmap(QSize(side, side));
        if (pixmap.isNull()) {
            pixmap = QPixmap(side, side);
            pixmap.fill(Qt::transparent);
        }
        if (drawn.contains(pixmap.size()))
            continue;
        drawn.append(pixmap.size());
        const QSizeF size = pixmap.deviceIndependentSize();
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        // White on a dark plate over the whole icon reads on light and dark panels alike.
        QPainterPath plate;
        plate.addRoundedRect(QRectF(QPointF(), size), 3, 3);
        painter.fillPath(plate, QColor(0, 0, 0, 230));
        draw(painter, size);
        painter.end();
        drawnOver.addPixmap(pixmap);
    }
    return drawnOver;
}

QIcon StatusItemManager::iconWithTitle(const QIcon& icon, const QString& title)
{
    if (title.isEmpty())
        return icon;
    // Trays show icons at about 22 pixels, too small for "00:03" in one line:
    // the parts of a time stand in lines of their own, minutes above seconds.
    const QStringList lines = title.split(u':');
    return iconDrawnOver(icon, [&lines](QPainter& painter, QSizeF size) {
        const qreal lineHeight = size.height() / lines.size();
        QFont font = QApplication::font();
        font.setBold(true);
        font.setPixelSize(qMax(6, int(lineHeight)));
        const auto fits = [&](const QFont& candidate) {
            const QFontMetricsF metrics(candidate);
            return std::all_of(lines.begin(), lines.end(), [&](const QString& line) {
                const QRectF ink = metrics.tightBoundingRect(line);
                return ink.width() <= size.width() - 2 && ink.height() <= lineHeight - 1;
            });
        };
        // The text shrinks until every line fits its share of the icon.
        while (font.pixelSize() > 6 && !fits(font))
            font.setPixelSize(font.pixelSize() - 1);
        painter.setFont(font);
        painter.setPen(Qt::white);
        const QFontMetricsF metrics(font);
        for (int index = 0; index < lines.size(); ++index) {
            // Centred by its ink, not by the font's line box, which leaves room
            // below the baseline that digits never use.
            const QPointF bandCentre(size.width() / 2, lineHeight * (index + 0.5));
            painter.drawText(bandCentre - metrics.tightBoundingRect(lines.at(index)).center(), lines.at(index));
        }
    });
}

QIcon StatusItemManager::pausedIcon(const QIcon& icon)
{
    return iconDrawnOver(icon, [](QPainter& painter, QSizeF size) {
        // Two upright bars, as media players show a pause.
        const qreal barWidth = size.width() * 0.2;
        const qreal barHeight = size.height() * 0.56;
        const qreal gap = size.width() * 0.16;
        const qreal top = (size.height() - barHeight) / 2;
        const qreal left = (size.width() - 2 * barWidth - gap) / 2;
        painter.fillRect(QRectF(left, top, barWidth, barHeight), Qt::white);
        painter.fillRect(QRectF(left + barWidth + gap, top, barWidth, barHeight), Qt::white);
    });
}

} // namespace orvel
