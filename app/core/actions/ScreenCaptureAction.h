#pragma once

#include "app/core/actions/MenuAction.h"

#include <QString>

#include <array>
#include <optional>
#include <utility>

namespace orvel {

// What the capture list can do with a capture. The raw values are stored in
// notifications and menus, so they never change.
enum class ScreenCaptureAction {
    open,
    show,
    copy,
    copyLink,
    openLink,
    delete_,
    deleteFromS3,
    cancelUpload,
    uploadAgain,
    trim,
    editImage,
    convertToGIF,
};

namespace detail {

inline constexpr std::array<std::pair<ScreenCaptureAction, const char*>, 12> screenCaptureActionRawValues{{
    {ScreenCaptureAction::open, "open"},
    {ScreenCaptureAction::show, "show"},
    {ScreenCaptureAction::copy, "copy"},
    {ScreenCaptureAction::copyLink, "copyLink"},
    {ScreenCaptureAction::openLink, "openLink"},
    {ScreenCaptureAction::delete_, "delete"},
    {ScreenCaptureAction::deleteFromS3, "deleteFromS3"},
    {ScreenCaptureAction::cancelUpload, "cancelUpload"},
    {ScreenCaptureAction::uploadAgain, "uploadAgain"},
    {ScreenCaptureAction::trim, "trim"},
    {ScreenCaptureAction::editImage, "editImage"},
    {ScreenCaptureAction::convertToGIF, "convertToGIF"},
}};

} // namespace detail

inline QString toString(ScreenCaptureAction action)
{
    for (const auto& [candidate, rawValue] : detail::screenCaptureActionRawValues) {
        if (candidate == action)
            return QString::fromLatin1(rawValue);
    }
    return {};
}

// The action whose raw value equals the text exactly, or none.
inline std::optional<ScreenCaptureAction> screenCaptureActionFromString(const QString& rawValue)
{
    for (const auto& [action, candidate] : detail::screenCaptureActionRawValues) {
        if (rawValue == QLatin1String(candidate))
            return action;
    }
    return std::nullopt;
}

// The localisation key of the action's title for that many captures: the
// "_plural" form for any count but one where the action has one.
QString titleKey(ScreenCaptureAction action, int itemsCount);

// The bare letter that chooses the action in an open menu: c, d and e.
std::optional<QChar> keyEquivalent(ScreenCaptureAction action);

// A capture action as an entry of an ActionMenu.
class ScreenCaptureMenuAction final : public MenuAction {
public:
    explicit ScreenCaptureMenuAction(ScreenCaptureAction action) : m_action(action) {}

    ScreenCaptureAction action() const { return m_action; }

    QString title(int itemsCount) const override;
    std::optional<QChar> keyEquivalent() const override { return orvel::keyEquivalent(m_action); }

private:
    ScreenCaptureAction m_action;
};

} // namespace orvel
