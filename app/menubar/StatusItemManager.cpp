#include "app/menubar/StatusItemManager.h"

#include "Platform/dispatch/MainQueue.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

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

void StatusItemManager::applyTitle(const QString& title)
{
    // Nothing shows it before the hand-over, and the hand-over starts idle.
    if (!m_statusItem)
        return;
    m_title = title;
    m_statusItem->setIcon(iconWithTitle(m_idleIcon, title));
    m_statusItem->setToolTip(title.isEmpty() ? m_idleToolTip : m_idleToolTip + QStringLiteral(" — ") + title);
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

QIcon StatusItemManager::iconWithTitle(const QIcon& icon, const QString& title)
{
    if (title.isEmpty())
        return icon;
    // Trays show icons at about 22 pixels, too small for "00:03" in one line:
    // the parts of a time stand in lines of their own, minutes above seconds.
    const QStringList lines = title.split(u':');
    QIcon titled;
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
        painter.end();
        titled.addPixmap(pixmap);
    }
    return titled;
}

} // namespace orvel
