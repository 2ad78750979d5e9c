#pragma once

#include "app/library/ScreenCaptureStoreService.h"

#include "Platform/container/ServiceContainer.h"

#include <QUrl>

class QMimeData;

namespace orvel {

// What a capture dragged out of the list carries: the library file's URL, as
// file managers, mail and chat programs take it, and GNOME's copied-files
// form, so that a file manager copies the file and never moves it out of the
// library.
class CaptureDragProvider {
public:
    // None for a file that has left the library since the list showed it.
    QMimeData* mimeData(const QUrl& fileURL) const;

private:
    LazyInjected<ScreenCaptureStoreService> m_store{QStringLiteral("screenCaptureStoreService")};
};

} // namespace orvel
