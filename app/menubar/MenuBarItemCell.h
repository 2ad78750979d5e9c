#pragma once

#include "app/library/ThumbnailsService.h"
#include "app/menubar/MenuBarItemViewModel.h"

#include <QPixmap>
#include <QSizeF>

#include <functional>
#include <memory>
#include <optional>

namespace orvel {

// One cell of the capture list, as a state machine the list's delegate paints:
// the thumbnail, the action button with its upload state, the duration badge,
// the date and progress lines and the selection checkmark. It knows nothing of
// captures or uploads; the list fills it from a MenuBarItemViewModel and
// connects its callbacks. Main thread.
class MenuBarItemCell {
public:
    // The action button's picture for each state; empty while it is hidden.
    static QString actionButtonImageName(MenuBarItemActionState state);

    MenuBarItemCell() = default;
    ~MenuBarItemCell();

    MenuBarItemCell(const MenuBarItemCell&) = delete;
    MenuBarItemCell& operator=(const MenuBarItemCell&) = delete;

    MenuBarItemActionState actionState() const { return m_actionState; }
    // Updates the action button when the state differs from the current one.
    void setActionState(MenuBarItemActionState state);

    // The progress line shows while there is a text.
    void setProgressText(const std::optional<QString>& text);
    const std::optional<QString>& progressText() const { return m_progressText; }

    // The duration badge shows while there is a text.
    void setDurationText(const std::optional<QString>& text);
    const std::optional<QString>& durationText() const { return m_durationText; }

    void setDateText(const QString& text) { m_dateText = text; }
    const QString& dateText() const { return m_dateText; }

    void setActionMenu(std::shared_ptr<ActionMenu> menu) { m_actionMenu = std::move(menu); }
    const std::shared_ptr<ActionMenu>& actionMenu() const { return m_actionMenu; }

    // Shows or removes the checkmark. Leaves the action button's enabled
    // state as it is: only a state change reads the checkmark.
    void setSelected(bool selected);
    bool isSelected() const { return m_isSelected; }

    // What the action button shows.
    QString actionButtonImage() const { return m_actionButtonImage; }
    bool isActionButtonVisible() const { return !m_actionButtonImage.isEmpty(); }
    bool isActionButtonEnabled() const { return m_actionButtonEnabled; }
    // The upload icon spins clockwise, a turn every two seconds.
    bool isRotating() const { return m_isRotating; }

    // The pointer entering and leaving the action button shows the cancel and
    // upload-again forms of the uploading and error states, also of a state
    // that comes while it rests there; nothing changes while the checkmark
    // shows.
    void actionButtonMouseEntered();
    void actionButtonMouseExited();
    bool isActionButtonHovered() const { return m_actionButtonHovered; }

    // Presses and clicks, reported through the callbacks below.
    void pressActionButton();
    void pressShareButton();
    void click();

    std::function<void(MenuBarItemActionState state)> actionButtonPressed;
    std::function<void()> shareButtonPressed;
    std::function<void()> singleClickPerformed;

    // Asks the service for a thumbnail of the file that fits the size (in
    // points) at the scale (pixels per point); the thumbnail keeps that scale
    // as its device pixel ratio. A failure leaves the thumbnail empty. The
    // service is held weakly.
    void loadThumbnail(std::weak_ptr<ThumbnailsService> service, const QUrl& fileURL, const QSizeF& size, qreal scale);
    const QPixmap& thumbnail() const { return m_thumbnail; }
    // Whether a thumbnail was asked for and has not come yet.
    bool isLoadingThumbnail() const { return m_thumbnailRequest.has_value(); }
    void setThumbnail(const QPixmap& thumbnail) { m_thumbnail = thumbnail; }
    // Called with every change the cell shows after it was filled.
    std::function<void()> changed;
    // Called once, when the list first comes to rest with the cell in sight:
    // work worth doing only for a cell someone looks at, never for the cells
    // a scroll passes.
    std::function<void()> seenAtRest;
    void noteSeenAtRest();
    // Called with each thumbnail the service delivers.
    std::function<void(const QPixmap& thumbnail)> thumbnailLoaded;

    // Back to the state of a new cell: no thumbnail (its pending request is
    // cancelled), no spinning, notUploaded, no progress, no badge, no checkmark.
    void prepareForReuse();

private:
    void updateActionButton(MenuBarItemActionState state);
    void cancelThumbnailRequest();
    void notify() const;

    MenuBarItemActionState m_actionState = MenuBarItemActionState::notUploaded;
    QString m_actionButtonImage = actionButtonImageName(MenuBarItemActionState::notUploaded);
    bool m_actionButtonEnabled = true;
    bool m_isRotating = false;
    std::optional<QString> m_progressText;
    std::optional<QString> m_durationText;
    QString m_dateText;
    std::shared_ptr<ActionMenu> m_actionMenu;
    bool m_isSelected = false;
    bool m_actionButtonHovered = false;

    QPixmap m_thumbnail;
    std::weak_ptr<ThumbnailsService> m_thumbnailService;
    std::optional<ThumbnailRequest> m_thumbnailRequest;
    // Thumbnail completions hold this weakly: a cell that is gone drops them.
    std::shared_ptr<MenuBarItemCell*> m_self = std::make_shared<MenuBarItemCell*>(this);
};

} // namespace orvel
