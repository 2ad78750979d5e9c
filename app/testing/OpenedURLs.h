/*
 * While an object of this class lives, file, https and http URLs given to
 * QDesktopServices::openUrl go to its slot and are listed in urls.
 */
#pragma once

#include <QDesktopServices>
#include <QList>
#include <QObject>
#include <QUrl>

namespace orvel::tests {

// Collects what the application opens with the desktop's handlers.
class OpenedURLs final : public QObject {
    Q_OBJECT

public:
    OpenedURLs()
    {
        // Qt keeps one handler per scheme for the process, so only one such object should live at
        // a time.
        for (const char* scheme : {"file", "https", "http"})
            QDesktopServices::setUrlHandler(QLatin1String(scheme), this, "open");
    }
    ~OpenedURLs() override
    {
        for (const char* scheme : {"file", "https", "http"})
            QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
    }

    QList<QUrl> urls;

public slots:
    void open(const QUrl& url) { urls.append(url); }
};

} // namespace orvel::tests
