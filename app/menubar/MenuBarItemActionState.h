#pragma once

#include "OrvelShared/cloud/ShareState.h"
#include "OrvelShared/foundation/extensions/RawValues.h"

#include <array>

namespace orvel {

// What the action button of a capture cell shows and offers. cancel and
// uploadAgain are the forms uploading and error take while the pointer is
// over the button; signedOut is every cell's state while nobody is signed in.
enum class MenuBarItemActionState { uploading, cancel, error, uploadAgain, uploaded, notUploaded, unknown, signedOut };

template<>
struct RawValues<MenuBarItemActionState> {
    static constexpr std::array<std::pair<MenuBarItemActionState, std::string_view>, 8> table{{
        {MenuBarItemActionState::uploading, "uploading"},
        {MenuBarItemActionState::cancel, "cancel"},
        {MenuBarItemActionState::error, "error"},
        {MenuBarItemActionState::uploadAgain, "uploadAgain"},
        {MenuBarItemActionState::uploaded, "uploaded"},
        {MenuBarItemActionState::notUploaded, "notUploaded"},
        {MenuBarItemActionState::unknown, "unknown"},
        {MenuBarItemActionState::signedOut, "signedOut"},
    }};
};

// The cell state that shows a capture's share state.
constexpr MenuBarItemActionState actionState(ShareState state)
{
    switch (state) {
    case ShareState::preparingForUploading:
    case ShareState::uploading:
        return MenuBarItemActionState::uploading;
    case ShareState::error:
        return MenuBarItemActionState::error;
    case ShareState::uploaded:
        return MenuBarItemActionState::uploaded;
    case ShareState::cancelled:
    case ShareState::notUploaded:
        return MenuBarItemActionState::notUploaded;
    case ShareState::unknown:
        return MenuBarItemActionState::unknown;
    }
    return MenuBarItemActionState::unknown;
}

} // namespace orvel
