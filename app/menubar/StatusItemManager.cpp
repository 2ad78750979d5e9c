#include "app/menubar/StatusItemManager.h"

#include "Platform/dispatch/MainQueue.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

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
    m_title = title;
    if (!m_statusItem)
        return;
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
        const QRectF band(0, size.height() * 0.5, size.width(), size.height() * 0.5);
        QFont font = QApplication::font();
        font.setBold(true);
        font.setPixelSize(qMax(6, int(band.height() * 0.8)));
        // The text shrinks until it fits the icon's width.
        while (font.pixelSize() > 6 && QFontMetricsF(font).horizontalAdvance(title) > band.width() - 2)
            font.setPixelSize(font.pixelSize() - 1);
        QPainterPath background;
        background.addRoundedRect(band, 2, 2);
        painter.fillPath(background, QColor(0, 0, 0, 200));
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(band, Qt::AlignCenter, title);
        painter.end();
        titled.addPixmap(pixmap);
    }
    return titled;
}

} // namespace orvel
