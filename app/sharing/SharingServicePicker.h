#pragma once

#include "app/core/utilities/WeakDelegate.h"
#include "app/sharing/OrvelSharingService.h"

#include <QList>
#include <QMenu>
#include <QUrl>

namespace orvel {

// The desktop's own ways to share files: there is no system share picker,
// so the desktop's handlers stand in for one.
enum class DesktopSharingService { email, open, show };

// Supplies a picker's own entries and hears of a desktop entry chosen. Main thread.
class SharingServiceHandlerDelegate {
public:
    virtual ~SharingServiceHandlerDelegate() = default;

    // The application's entries for the files, first in the menu, which takes them.
    virtual QList<OrvelSharingService*> sharingServices(const QList<QUrl>& fileURLs) = 0;
    virtual void didChoosePlatformService(DesktopSharingService service, const QList<QUrl>& fileURLs) = 0;
};

// The share menu of capture files: the delegate's entries (held weakly), the
// entries its owner adds, then the desktop's: send by e-mail, open, show in
// the file manager. It lists no actions of the cloud service: no menu of the
// application asks for them, so there is no list of them to load either.
class SharingServicePicker : public QMenu {
    Q_OBJECT

public:
    template<class Delegate>
    SharingServicePicker(QList<QUrl> fileURLs, Delegate* delegate, QWidget* parent = nullptr)
        : QMenu(parent), m_fileURLs(std::move(fileURLs))
    {
        m_delegate.set(delegate);
        build();
    }

    const QList<QUrl>& fileURLs() const { return m_fileURLs; }
    // Adds the entry after the delegate's, before the desktop's.
    void addService(OrvelSharingService* service);
    // The application's entries, in order.
    QList<OrvelSharingService*> services() const;
    // The entry of the desktop service.
    QAction* action(DesktopSharingService service) const;

private:
    void build();
    void addDesktopService(DesktopSharingService service, const char* key);

    QList<QUrl> m_fileURLs;
    WeakDelegate<SharingServiceHandlerDelegate> m_delegate;
    QAction* m_desktopSeparator = nullptr;
};

} // namespace orvel
