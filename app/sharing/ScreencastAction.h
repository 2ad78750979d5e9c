#pragma once

#include "OrvelShared/foundation/extensions/RawValues.h"

#include <QString>

#include <array>

namespace orvel {

// What happens to every finished recording once it is in the library, in the
// order the actions run. The stored texts are the case names.
enum class ScreencastAction {
    copyVideoToClipboard,
    uploadToCloud,
    copyCloudLinkToClipboard,
    openOrvelEditor,
    openExternalEditor,
};

template<>
struct RawValues<ScreencastAction> {
    static constexpr std::array<std::pair<ScreencastAction, std::string_view>, 5> table{{
        {ScreencastAction::copyVideoToClipboard, "copyVideoToClipboard"},
        {ScreencastAction::uploadToCloud, "uploadToCloud"},
        {ScreencastAction::copyCloudLinkToClipboard, "copyCloudLinkToClipboard"},
        {ScreencastAction::openOrvelEditor, "openOrvelEditor"},
        {ScreencastAction::openExternalEditor, "openExternalEditor"},
    }};
};

// Every action, in the order they run.
constexpr std::array<ScreencastAction, 5> allScreencastActions{
    ScreencastAction::copyVideoToClipboard, ScreencastAction::uploadToCloud,
    ScreencastAction::copyCloudLinkToClipboard, ScreencastAction::openOrvelEditor,
    ScreencastAction::openExternalEditor,
};

// The action's row title in the after-recording window.
QString title(ScreencastAction action);

} // namespace orvel
