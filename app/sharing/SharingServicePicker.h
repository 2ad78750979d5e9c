#pragma once

#include "app/core/utilities/WeakDelegate.h"

#include <QList>
#include <QMenu>
#include <QUrl>

namespace orvel {

// What people can do with captures from the share button: the desktop's
// own handlers stand in for a system sharing picker.
enum class LocalSharingService { copyFile, copyLink, email, open, show };

// Receives the service chosen in a SharingServicePicker. Main thread.
class SharingServiceHandlerDelegate {
public:
    virtual ~SharingServiceHandlerDelegate() = default;

    virtual void sharingServicePicker(LocalSharingService service, const QList<QUrl>& fileURLs) = 0;
};

// The share menu of capture files: copy the files, copy their links (only
// for someone signed in, as links need the cloud), send them by e-mail, open
// them, show them in the file manager. The choice goes to the delegate,
// held weakly.
class SharingServicePicker : public QMenu {
    Q_OBJECT

public:
    SharingServicePicker(QList<QUrl> fileURLs, bool offersLinks, QWidget* parent = nullptr);

    template<class Delegate>
    void setDelegate(Delegate* delegate) { m_delegate.set(delegate); }

    const QList<QUrl>& fileURLs() const { return m_fileURLs; }
    // The entry of the service, or none when the picker does not offer it.
    QAction* action(LocalSharingService service) const;

private:
    void addService(LocalSharingService service, const char* singleKey, const char* pluralKey);

    QList<QUrl> m_fileURLs;
    WeakDelegate<SharingServiceHandlerDelegate> m_delegate;
};

} // namespace orvel
