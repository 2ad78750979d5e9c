/*
 * Turns captures, their upload states and the sign-in flag into an ordered action list, then loads
 * it into an ActionMenu. One capture is judged by its kind as well as its state; several are
 * judged by sign-in and by whether they share one state. The header's menu() returns before fill
 * when there are no captures, and sets the delegate after it.
 */
#include "app/menubar/ActionsMenuCreator.h"

#include <algorithm>

namespace orvel {

QList<ScreenCaptureAction> ActionsMenuCreator::actions(const QList<CaptureAndState>& captures, bool isSignedIn,
                                                       bool isSelectionMenu) const
{
    if (captures.isEmpty())
        return {};
    if (captures.size() == 1)
        return singleCaptureActions(captures.constFirst(), isSignedIn, isSelectionMenu);
    return severalCapturesActions(captures, isSignedIn);
}

// An uploaded screenshot, signed in and outside the selection menu, gives editImage, copy,
// copyLink, show, delete_, deleteFromS3. A screencast when signed out gives open, show, copy,
// trim, convertToGIF.
QList<ScreenCaptureAction> ActionsMenuCreator::singleCaptureActions(const CaptureAndState& capture, bool isSignedIn,
                                                                    bool isSelectionMenu) const
{
    using enum ScreenCaptureAction;
    // With no kind found, both flags below are false and the entries tied to a kind stay out.
    const std::optional<CaptureModeType> kind = m_screenCaptureHelperService->captureType(capture.screenCapture->fileURL());
    const bool isScreenshot = kind == CaptureModeType::screenshot;
    const bool isScreencast = kind == CaptureModeType::screencast;

    QList<ScreenCaptureAction> list;
    if (isScreenshot && !(isSignedIn && isSelectionMenu))
        list.append(editImage);
    if (isSignedIn) {
        // Only an uploaded capture has a link that leads somewhere.
        list << copy;
        if (capture.state == ShareState::uploaded)
            list << copyLink;
        list << show << delete_;
        switch (capture.state) {
        case ShareState::uploaded:
            list.append(deleteFromS3);
            break;
        case ShareState::uploading:
            list.append(cancelUpload);
            break;
        case ShareState::error:
        case ShareState::cancelled:
        case ShareState::notUploaded:
            list.append(uploadAgain);
            break;
        // These states offer no entry to cancel, repeat or delete an upload.
        case ShareState::unknown:
        case ShareState::preparingForUploading:
            break;
        }
    } else {
        list << open << show << copy;
    }
    if (isScreencast)
        list << trim << convertToGIF;
    return list;
}

// Needs at least one capture, as it reads the first one's state; actions() sees to that.
QList<ScreenCaptureAction> ActionsMenuCreator::severalCapturesActions(const QList<CaptureAndState>& captures,
                                                                      bool isSignedIn)
{
    using enum ScreenCaptureAction;
    if (!isSignedIn)
        return {open, show, copy};
    const ShareState first = captures.constFirst().state;
    const bool oneState = std::all_of(captures.cbegin(), captures.cend(),
                                      [first](const CaptureAndState& capture) { return capture.state == first; });
    // One uploaded and one failed capture get just show and delete_, because no single upload
    // action fits both.
    if (!oneState)
        return {show, delete_};
    switch (first) {
    case ShareState::uploaded:
        return {show, delete_, deleteFromS3};
    case ShareState::uploading:
        return {show, delete_, cancelUpload};
    case ShareState::error:
    case ShareState::cancelled:
    case ShareState::notUploaded:
        return {show, delete_, uploadAgain};
    case ShareState::unknown:
    case ShareState::preparingForUploading:
        break;
    }
    return {show, delete_};
}

void ActionsMenuCreator::fill(ActionMenu& menu, const QList<CaptureAndState>& captures, bool isSignedIn,
                              bool isSelectionMenu) const
{
    // The shape matters to the titles: a lone capture counts as 1, a list as its size.
    if (captures.size() == 1) {
        menu.setRepresentedObject(captures.constFirst().screenCapture);
    } else {
        QList<std::shared_ptr<ScreenCapture>> list;
        for (const CaptureAndState& capture : captures)
            list.append(capture.screenCapture);
        menu.setRepresentedObject(list);
    }
    QList<std::shared_ptr<const MenuAction>> entries;
    for (ScreenCaptureAction action : actions(captures, isSignedIn, isSelectionMenu))
        entries.append(std::make_shared<ScreenCaptureMenuAction>(action));
    menu.setMenuActions(entries);
    // Comes last, because the entries and their titles are built from what was set above.
    menu.reloadItems();
}

} // namespace orvel
