/*
 * Carries out a chosen action on a list of captures, on the main thread. perform() handles
 * opening, revealing, copying and deleting here, and passes uploads and editing on to the delegate
 * through the main queue. Deleting and the delegate's work finish after perform() has returned, so
 * their success means only that the request was accepted. The one failure it reports comes from
 * copyLinks().
 */
#include "app/menubar/ScreenCaptureActions.h"

#include "app/core/system/DesktopFiles.h"
#include "app/menubar/DeleteConfirmation.h"

#include "Platform/dispatch/MainQueue.h"

namespace orvel {

namespace {

QList<QUrl> fileURLs(const QList<std::shared_ptr<ScreenCapture>>& captures)
{
    QList<QUrl> urls;
    for (const std::shared_ptr<ScreenCapture>& capture : captures)
        urls.append(capture->fileURL());
    return urls;
}

} // namespace

ScreenCaptureActions::ScreenCaptureActions(QDBusConnection bus) : m_bus(std::move(bus)) {}

Result<void, ScreenCaptureActionError> ScreenCaptureActions::perform(
    ScreenCaptureAction action, const QList<std::shared_ptr<ScreenCapture>>& captures)
{
    assertMainThread("ScreenCaptureActions::perform");
    using Outcome = Result<void, ScreenCaptureActionError>;
    switch (action) {
    case ScreenCaptureAction::open:
        DesktopFiles::open(fileURLs(captures));
        return Outcome::success();
    case ScreenCaptureAction::show:
        DesktopFiles::show(fileURLs(captures), m_bus);
        return Outcome::success();
    case ScreenCaptureAction::copy:
        copyFiles(captures);
        return Outcome::success();
    case ScreenCaptureAction::copyLink:
        return copyLinks(captures);
    case ScreenCaptureAction::openLink: {
        // The links are copied before they are opened, and a failed copy ends the action: nothing
        // opens and the caller gets the copy's error.
        Outcome copied = copyLinks(captures);
        if (copied)
            DesktopFiles::open(shareURLs(captures));
        return copied;
    }
    case ScreenCaptureAction::delete_:
        askThenDelete(fileURLs(captures));
        return Outcome::success();
    case ScreenCaptureAction::deleteFromS3:
    case ScreenCaptureAction::cancelUpload:
    case ScreenCaptureAction::uploadAgain:
    case ScreenCaptureAction::trim:
    case ScreenCaptureAction::editImage:
    case ScreenCaptureAction::convertToGIF:
        handOver(action, captures);
        return Outcome::success();
    }
    // Each case above returns, so a new action needs a case of its own: in a release build,
    // reaching this line is undefined behaviour.
    Q_UNREACHABLE();
    return Outcome::success();
}

QList<QUrl> ScreenCaptureActions::shareURLs(const QList<std::shared_ptr<ScreenCapture>>& captures) const
{
    QList<QUrl> links;
    for (const std::shared_ptr<ScreenCapture>& capture : captures) {
        // The result can be shorter than the input: three captures, one of them without a link,
        // give two URLs. An index into it therefore need not match the same index in captures.
        if (const std::optional<QUrl> link = m_shareURLHelperService->generateLink(*capture))
            links.append(*link);
    }
    return links;
}

void ScreenCaptureActions::copyFiles(const QList<std::shared_ptr<ScreenCapture>>& captures)
{
    m_pasteBoardHelpers->copy(fileURLs(captures));
}

Result<void, ScreenCaptureActionError> ScreenCaptureActions::copyLinks(
    const QList<std::shared_ptr<ScreenCapture>>& captures)
{
    using Outcome = Result<void, ScreenCaptureActionError>;
    if (!m_pasteBoardHelpers->copy(shareURLs(captures)))
        return Outcome::failure(ScreenCaptureActionError::shareUrlCantBeObtained());
    return Outcome::success();
}

// A delete that does not come from the list (a notification's button) asks
// the list's question every time: the user may not see what goes.
void ScreenCaptureActions::askThenDelete(const QList<QUrl>& fileURLs)
{
    // With no files there is nothing to ask about, so no question appears.
    if (fileURLs.isEmpty())
        return;
    const bool moveToTrash = m_settingsService->trashMenuBarItems().get();
    // The callback holds the store and its own copy of the URLs instead of this, so the answer
    // acts on the files that were asked about, whatever happens to the caller's list.
    askToDelete(int(fileURLs.size()), nullptr, moveToTrash, [store = m_screenCaptureStoreService.get(), fileURLs](bool confirmed) {
        if (confirmed)
            store->deleteItems(fileURLs);
    });
}

void ScreenCaptureActions::handOver(ScreenCaptureAction action, const QList<std::shared_ptr<ScreenCapture>>& captures)
{
    // Without a delegate the action is dropped here and nothing is queued, yet perform() still
    // reports success.
    if (!delegate())
        return;
    // The delegate never runs inside perform(), and may go away before its turn.
    MainQueue::async([delegate = weakDelegate(), action, captures] {
        if (ScreenCaptureActionsDelegate* receiver = delegate.get())
            receiver->screenCaptureActions(action, captures);
    });
}

} // namespace orvel
