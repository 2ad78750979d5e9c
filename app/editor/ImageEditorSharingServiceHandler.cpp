/*
 * Feeds an editor's share menu and carries out what is chosen in it. makePicker() reserves a
 * temporary file name and keeps the PNG bytes; the bytes are written only when a desktop service
 * is picked. That write runs on the handler's own serial queue, and the result returns to the main
 * queue, where the performer is called. The editor's own entries skip the file and go through
 * later().
 */
#include "app/editor/ImageEditorSharingServiceHandler.h"

#include "app/core/system/AlertsPresenterService.h"
#include "app/core/system/DesktopFiles.h"
#include "OrvelShared/foundation/strings/Strings.h"
#include "app/sharing/LocalSharingServicesFactory.h"

#include "OrvelShared/foundation/files/TempFilesService.h"
#include "Platform/container/ServiceContainer.h"
#include "Platform/dispatch/MainQueue.h"

#include <QFile>
#include <QPointer>

namespace orvel {

ImageEditorSharingServiceHandler::ImageEditorSharingServiceHandler(EditorActions actions, DesktopPerformer perform,
                                                                   QObject* parent)
    : QObject(parent), m_actions(std::move(actions)), m_perform(std::move(perform))
{
}

ImageEditorSharingServiceHandler::~ImageEditorSharingServiceHandler() = default;

QString ImageEditorSharingServiceHandler::createLinkTitle()
{
    return Strings::text(QStringLiteral("imageeditor_vc_createLink")) + QStringLiteral(" (Enter)");
}

// Call this with the image already rendered: the bytes kept here are the ones a later desktop
// choice writes. Without a temporary URL it returns null and leaves the earlier bytes as they
// were.
SharingServicePicker* ImageEditorSharingServiceHandler::makePicker(const QByteArray& pngData, QWidget* parent)
{
    const LazyInjected<TempFilesService> tempFiles{QStringLiteral("tempFilesService")};
    const std::optional<QUrl> file = tempFiles->temporaryURLWithSuffix(QStringLiteral("png"));
    if (!file)
        return nullptr;
    m_pngData = pngData;
    return new SharingServicePicker({*file}, this, parent);
}

// The URLs are ignored, since these entries act on the editor through its callbacks and need no
// file.
QList<OrvelSharingService*> ImageEditorSharingServiceHandler::sharingServices(const QList<QUrl>&)
{
    const LocalSharingServicesFactory factory;
    return {
        new OrvelSharingService(createLinkTitle(), QIcon::fromTheme(QStringLiteral("orvel")),
                                [this] { later(m_actions.createLink); }),
        factory.makeService(OrvelSharingServiceType::copyToClipboard, true, std::nullopt,
                            [this] { later(m_actions.copyToClipboard); }),
        factory.makeService(OrvelSharingServiceType::copyText, true, std::nullopt,
                            [this] { later(m_actions.copyText); }),
    };
}

void ImageEditorSharingServiceHandler::didChoosePlatformService(DesktopSharingService service,
                                                                const QList<QUrl>& fileURLs)
{
    later(m_actions.lowerEditorWindows);
    QPointer<ImageEditorSharingServiceHandler> self(this);
    // The lambda takes its own copy of the bytes, so the file queue does not read m_pngData while
    // the main thread may replace it.
    m_fileQueue.async([self, service, fileURLs, pngData = m_pngData] {
        // value(0) yields an empty URL for an empty list; opening then fails and nothing is
        // performed.
        QFile file(fileURLs.value(0).toLocalFile());
        // A file that does not open, or a write that takes fewer bytes than given, counts as not
        // written.
        const bool written = file.open(QIODevice::WriteOnly) && file.write(pngData) == pngData.size();
        // The handler may be gone by now, so self is tested here, on the main queue, before
        // m_perform is used.
        MainQueue::async([self, service, fileURLs, written] {
            if (self && written)
                self->m_perform(service, fileURLs);
        });
    });
}

void ImageEditorSharingServiceHandler::performOnDesktop(DesktopSharingService service, const QList<QUrl>& fileURLs)
{
    switch (service) {
    case DesktopSharingService::open:
        DesktopFiles::open(fileURLs);
        return;
    case DesktopSharingService::show:
        DesktopFiles::show(fileURLs);
        return;
    case DesktopSharingService::email:
        // Starting mail reports trouble through this callback, which shows the text as an error
        // alert.
        DesktopFiles::startMail(fileURLs, [](const QString& told) {
            LazyInjected<AlertsPresenterService>{QStringLiteral("alertsPresenterService")}->showError(told);
        });
        return;
    }
}

// The action is taken by value so that the queued call holds its own copy. An empty action is
// skipped, so an editor may leave callbacks unset.
void ImageEditorSharingServiceHandler::later(std::function<void()> action)
{
    QPointer<ImageEditorSharingServiceHandler> self(this);
    MainQueue::async([self, action = std::move(action)] {
        if (self && action)
            action();
    });
}

} // namespace orvel
