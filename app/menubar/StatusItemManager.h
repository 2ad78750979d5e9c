#pragma once

#include "app/core/system/StatusItemPlaceService.h"
#include "app/menubar/StatusItemService.h"
#include "app/sharing/ProgressDisplay.h"

#include <QIcon>
#include <QPainter>
#include <QPointer>
#include <QSystemTrayIcon>

#include <functional>
#include <memory>
#include <optional>

namespace orvel {

// Owns the text of the status item. A tray icon has no text of its own, so
// the text is drawn into the icon's picture and given as its tooltip; the
// item's logical title and length stay readable. While a progress shows, the
// item keeps one fixed length, wide enough for the icon and "100%", so that a
// changing percentage does not make it jump; otherwise it has the variable
// length it was handed over with.
class StatusItemManager final : public StatusItemService, public ProgressDisplay, public StatusItemPlaceService {
public:
    // The length of an item sized by its content.
    static constexpr qreal variableLength = -1.0;

    void setup(QSystemTrayIcon* statusItem) override;
    QSystemTrayIcon* statusItem() const override { return m_statusItem; }
    bool ignoreProgressUpdates() const override { return m_ignoreProgressUpdates; }
    void setIgnoreProgressUpdates(bool ignore) override;
    void setTitle(const std::optional<QString>& title) override;
    void setPausedTitle(const QString& time) override;

    void showProgress(const std::optional<QString>& text) override;

    QRect statusItemGeometry() const override;

    const QString& title() const { return m_title; }
    bool showsPause() const { return m_paused; }
    qreal length() const { return m_length; }
    qreal statusBarDefaultWidth() const { return m_statusBarDefaultWidth; }

    // The idle picture covered by the text, white on a dark plate; a time's
    // minutes and seconds in two lines, so that it reads at a tray's 22 pixels.
    static QIcon iconWithTitle(const QIcon& icon, const QString& title);
    // The idle picture covered by the pause sign, white on the dark plate.
    static QIcon pausedIcon(const QIcon& icon);

private:
    static QIcon iconDrawnOver(const QIcon& icon, const std::function<void(QPainter&, QSizeF)>& draw);
    void resetProgress();
    void applyTitle(const QString& title, bool paused = false);
    qreal fullProgressWidth();

    QPointer<QSystemTrayIcon> m_statusItem;
    QIcon m_idleIcon;
    QString m_idleToolTip;
    QString m_title;
    bool m_paused = false;
    qreal m_length = variableLength;
    qreal m_statusBarDefaultWidth = variableLength;
    std::optional<qreal> m_fullProgressWidth;
    bool m_ignoreProgressUpdates = false;
    // Deferred titles hold this weakly: none lands once the manager is gone.
    std::shared_ptr<int> m_lifetime = std::make_shared<int>(0);
};

} // namespace orvel
