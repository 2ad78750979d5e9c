#pragma once

#include <QPointer>
#include <QSystemTrayIcon>

namespace orvel {

// The application's status item (its tray icon), for the parts of the
// application that show progress on it. Main thread only.
class StatusItemService {
public:
    virtual ~StatusItemService() = default;

    virtual QSystemTrayIcon* statusItem() const = 0;
    virtual void setStatusItem(QSystemTrayIcon* statusItem) = 0;
    // The icon's width when it shows nothing but the image.
    virtual int statusBarDefaultWidth() const = 0;
    virtual void setStatusBarDefaultWidth(int width) = 0;
};

class StatusItemManager final : public StatusItemService {
public:
    QSystemTrayIcon* statusItem() const override { return m_statusItem; }
    void setStatusItem(QSystemTrayIcon* statusItem) override { m_statusItem = statusItem; }
    int statusBarDefaultWidth() const override { return m_statusBarDefaultWidth; }
    void setStatusBarDefaultWidth(int width) override { m_statusBarDefaultWidth = width; }

private:
    QPointer<QSystemTrayIcon> m_statusItem;
    int m_statusBarDefaultWidth = 0;
};

} // namespace orvel
