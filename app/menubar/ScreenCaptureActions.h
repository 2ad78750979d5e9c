#pragma once

#include "app/menubar/ScreenCaptureActionsService.h"

#include <QDBusConnection>

namespace orvel {

// Opens capture files with their applications and reveals them in the file
// manager (org.freedesktop.FileManager1, or the folder itself where no file
// manager answers). The other actions come with the capture list.
class ScreenCaptureActions final : public ScreenCaptureActionsService {
public:
    explicit ScreenCaptureActions(QDBusConnection bus = QDBusConnection::sessionBus());

    Result<void, ScreenCaptureActionError> perform(ScreenCaptureAction action,
                                                   const QList<std::shared_ptr<ScreenCapture>>& captures) override;

private:
    static void open(const QList<QUrl>& fileURLs);
    void show(const QList<QUrl>& fileURLs);

    QDBusConnection m_bus;
};

} // namespace orvel
