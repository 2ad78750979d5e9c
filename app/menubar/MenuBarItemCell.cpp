#include "app/menubar/MenuBarItemCell.h"

#include "Platform/dispatch/MainQueue.h"

#include <utility>

namespace orvel {

QString MenuBarItemCell::actionButtonImageName(MenuBarItemActionState state)
{
    switch (state) {
    case MenuBarItemActionState::uploading:
        return QStringLiteral("state_uploading_icon");
    case MenuBarItemActionState::cancel:
        return QStringLiteral("state_cancel_upload_icon");
    case MenuBarItemActionState::error:
        return QStringLiteral("state_error_uploading_icon");
    case MenuBarItemActionState::uploadAgain:
    case MenuBarItemActionState::notUploaded:
        return QStringLiteral("state_upload_again_icon");
    case MenuBarItemActionState::uploaded:
    case MenuBarItemActionState::unknown:
    case MenuBarItemActionState::signedOut:
        return {};
    }
    return {};
}

MenuBarItemCell::~MenuBarItemCell()
{
    cancelThumbnailRequest();
}

void MenuBarItemCell::setActionState(MenuBarItemActionState state)
{
    // A state that comes while the pointer rests on the button shows its
    // hover form at once: the upload a click just started can be cancelled
    // by the next click there, without the pointer leaving and coming back.
    if (m_actionButtonHovered && !m_isSelected) {
        if (state == MenuBarItemActionState::uploading)
            state = MenuBarItemActionState::cancel;
        else if (state == MenuBarItemActionState::error)
            state = MenuBarItemActionState::uploadAgain;
    }
    if (state == m_actionState)
        return;
    m_actionState = state;
    updateActionButton(state);
    notify();
}

void MenuBarItemCell::updateActionButton(MenuBarItemActionState state)
{
    m_actionButtonImage = actionButtonImageName(state);
    m_actionButtonEnabled = state != MenuBarItemActionState::uploaded && !m_isSelected;
    if (state == MenuBarItemActionState::uploading) {
        // The progress line stays as it is while the upload runs.
        m_isRotating = true;
        return;
    }
    if (state == MenuBarItemActionState::notUploaded || state == MenuBarItemActionState::unknown
        || state == MenuBarItemActionState::uploaded)
        m_progressText.reset();
    m_isRotating = false;
}

void MenuBarItemCell::setProgressText(const std::optional<QString>& text)
{
    m_progressText = text;
    notify();
}

void MenuBarItemCell::setDurationText(const std::optional<QString>& text)
{
    m_durationText = text;
    notify();
}

void MenuBarItemCell::setSelected(bool selected)
{
    m_isSelected = selected;
    notify();
}

void MenuBarItemCell::actionButtonMouseEntered()
{
    m_actionButtonHovered = true;
    setActionState(m_actionState);
}

void MenuBarItemCell::actionButtonMouseExited()
{
    m_actionButtonHovered = false;
    if (m_isSelected)
        return;
    if (m_actionState == MenuBarItemActionState::uploadAgain)
        setActionState(MenuBarItemActionState::error);
    else if (m_actionState == MenuBarItemActionState::cancel)
        setActionState(MenuBarItemActionState::uploading);
}

void MenuBarItemCell::pressActionButton()
{
    if (isActionButtonVisible() && m_actionButtonEnabled && actionButtonPressed)
        actionButtonPressed(m_actionState);
}

void MenuBarItemCell::pressShareButton()
{
    if (shareButtonPressed)
        shareButtonPressed();
}

void MenuBarItemCell::click()
{
    if (singleClickPerformed)
        singleClickPerformed();
}

void MenuBarItemCell::noteSeenAtRest()
{
    // Taken first: the work may drop the cell.
    if (const std::function<void()> work = std::exchange(seenAtRest, {}))
        work();
}

void MenuBarItemCell::loadThumbnail(std::weak_ptr<ThumbnailsService> service, const QUrl& fileURL,
                                    const QSizeF& size, qreal scale)
{
    cancelThumbnailRequest();
    m_thumbnailService = std::move(service);
    const std::shared_ptr<ThumbnailsService> thumbnails = m_thumbnailService.lock();
    if (!thumbnails)
        return;
    m_thumbnailRequest = thumbnails->thumbnailForFileWithFallback(
        fileURL, size, scale, [cell = std::weak_ptr(m_self), scale](const Result<QImage, ThumbnailError>& result) {
            // Applied on a later turn, so that a thumbnail known at once does
            // not change the cell while it is being filled.
            MainQueue::async([cell, result, scale] {
                const std::shared_ptr<MenuBarItemCell*> self = cell.lock();
                if (!self)
                    return;
                (*self)->m_thumbnailRequest.reset();
                if (!result)
                    return;
                MenuBarItemCell& loaded = **self;
                loaded.m_thumbnail = QPixmap::fromImage(result.value());
                // Pixels of the scale asked for: painted at their size in points, not stretched.
                loaded.m_thumbnail.setDevicePixelRatio(scale);
                if (loaded.thumbnailLoaded)
                    loaded.thumbnailLoaded(loaded.m_thumbnail);
                loaded.notify();
            });
        });
}

void MenuBarItemCell::cancelThumbnailRequest()
{
    if (!m_thumbnailRequest)
        return;
    if (const std::shared_ptr<ThumbnailsService> thumbnails = m_thumbnailService.lock())
        thumbnails->cancel(*m_thumbnailRequest);
    m_thumbnailRequest.reset();
}

void MenuBarItemCell::prepareForReuse()
{
    m_thumbnail = QPixmap();
    // The checkmark goes first, so that the reset button is enabled again.
    m_isSelected = false;
    m_actionButtonHovered = false;
    m_actionState = MenuBarItemActionState::notUploaded;
    updateActionButton(m_actionState);
    m_progressText.reset();
    m_durationText.reset();
    cancelThumbnailRequest();
    notify();
}

void MenuBarItemCell::notify() const
{
    if (changed)
        changed();
}

} // namespace orvel
