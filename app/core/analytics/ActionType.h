/*
 * Names the events that analytics can report and maps each to its raw text. Callers work with the
 * enumerators, while the RawValues table supplies the text from which the event name is formed:
 * startApp is stored as "startApp" and sent as "Start App". Details travel separately, under the
 * keys of ActionProperty.
 */
#pragma once

#include "OrvelShared/foundation/extensions/RawValues.h"

#include <array>
#include <string_view>
#include <utility>

namespace orvel {

// The events the application reports. The raw value is the case name; the
// event name sent is that name in capitalised words ("Open Menu Bar").
enum class ActionType {
    // A new event needs an enumerator here, a row in the table below and a larger table size.
    startApp,
    openMenuBar,
    selectMenuBarItem,
    openSettings,
    selectScreenArea,
    selectWindow,
    recordWindow,
    hideDesktopIcons,
    annotate,
    shareScreenshot,
    pinScreenshotWindow,
    startRecording,
    stopRecording,
    uploadedItem,
    viewOnboarding,
    finishedOnboarding,
    converted,
    quitApp,
    copyScreenshot,
    trimScreencast,
    searchBarActivated,
    capturePreviousSelection,
};

template<>
struct RawValues<ActionType> {
    // The texts are independent of the enumerator names, so renaming an enumerator alone leaves
    // the reported event unchanged, while editing a text changes the name under which later events
    // arrive.
    static constexpr std::array<std::pair<ActionType, std::string_view>, 22> table{{
        {ActionType::startApp, "startApp"},
        {ActionType::openMenuBar, "openMenuBar"},
        {ActionType::selectMenuBarItem, "selectMenuBarItem"},
        {ActionType::openSettings, "openSettings"},
        {ActionType::selectScreenArea, "selectScreenArea"},
        {ActionType::selectWindow, "selectWindow"},
        {ActionType::recordWindow, "recordWindow"},
        {ActionType::hideDesktopIcons, "hideDesktopIcons"},
        {ActionType::annotate, "annotate"},
        {ActionType::shareScreenshot, "shareScreenshot"},
        {ActionType::pinScreenshotWindow, "pinScreenshotWindow"},
        {ActionType::startRecording, "startRecording"},
        {ActionType::stopRecording, "stopRecording"},
        {ActionType::uploadedItem, "uploadedItem"},
        {ActionType::viewOnboarding, "viewOnboarding"},
        {ActionType::finishedOnboarding, "finishedOnboarding"},
        {ActionType::converted, "converted"},
        {ActionType::quitApp, "quitApp"},
        {ActionType::copyScreenshot, "copyScreenshot"},
        {ActionType::trimScreencast, "trimScreencast"},
        {ActionType::searchBarActivated, "searchBarActivated"},
        {ActionType::capturePreviousSelection, "capturePreviousSelection"},
    }};
};

} // namespace orvel
