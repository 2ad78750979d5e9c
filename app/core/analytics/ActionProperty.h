/*
 * Defines the vocabulary for the details attached to analytics events: the property keys, their
 * raw names and the values they can carry. An event's details are a map from property to value, so
 * a property occurs at most once per event. The RawValues specialisation links each enumerator to
 * its text, from which the sent key is formed. Iteration over the map follows the order of the
 * enumerators, not the alphabet.
 */
#pragma once

#include "OrvelShared/foundation/extensions/RawValues.h"

#include "OrvelShared/foundation/logging/LogService.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <array>
#include <map>
#include <string_view>
#include <utility>
#include <variant>

namespace orvel {

// The property keys of events. The raw value is the case name; the key sent is
// that name in capitalised words ("Action Trigger").
enum class ActionProperty {
    // Nothing ties a property to one value type: the map accepts any alternative of AnalyticsValue
    // for any key, so code that reports a property has to keep its type consistent itself.
    annotations,
    colorSelection,
    colorSelectionCount,
    width,
    height,
    shareMethod,
    isCameraEnabled,
    // Distinct from microphoneEnabled below: the two have different raw names and are therefore
    // sent under different keys.
    isMicrophoneEnabled,
    screencastLength,
    screencastType,
    screencastQuality,
    itemType,
    uploadDuration,
    conversionDuration,
    itemSizeBeforeConversion,
    convertedToType,
    itemSize,
    error,
    screenshotTrigger,
    screenCaptureCmdRetries,
    monitorCount,
    firstSeen,
    selectShortcut,
    actionTrigger,
    // A separate key from actionTrigger above, so one event can carry both.
    action,
    undoUsed,
    redoUsed,
    screenshotSize,
    isInternal,
    microphoneEnabled,
    microphonePermission,
    videoPermission,
    hideIcons,
    ocrRecognitionItemsType,
    ocrCpuUsageType,
};

// Specialises the shared template so that generic raw-value code can handle this enumeration. It
// has to be visible before the first use that would instantiate RawValues for ActionProperty.
template<>
struct RawValues<ActionProperty> {
    // The size is written by hand and must grow with the enumeration. More than 35 rows would not
    // compile, but a size larger than the rows given would fill the rest with value-initialised
    // pairs, which read as annotations with an empty name. The views point at string literals, so
    // they stay valid for the whole run.
    static constexpr std::array<std::pair<ActionProperty, std::string_view>, 35> table{{
        {ActionProperty::annotations, "annotations"},
        {ActionProperty::colorSelection, "colorSelection"},
        {ActionProperty::colorSelectionCount, "colorSelectionCount"},
        {ActionProperty::width, "width"},
        {ActionProperty::height, "height"},
        {ActionProperty::shareMethod, "shareMethod"},
        {ActionProperty::isCameraEnabled, "isCameraEnabled"},
        {ActionProperty::isMicrophoneEnabled, "isMicrophoneEnabled"},
        {ActionProperty::screencastLength, "screencastLength"},
        {ActionProperty::screencastType, "screencastType"},
        {ActionProperty::screencastQuality, "screencastQuality"},
        {ActionProperty::itemType, "itemType"},
        {ActionProperty::uploadDuration, "uploadDuration"},
        {ActionProperty::conversionDuration, "conversionDuration"},
        {ActionProperty::itemSizeBeforeConversion, "itemSizeBeforeConversion"},
        {ActionProperty::convertedToType, "convertedToType"},
        {ActionProperty::itemSize, "itemSize"},
        {ActionProperty::error, "error"},
        {ActionProperty::screenshotTrigger, "screenshotTrigger"},
        {ActionProperty::screenCaptureCmdRetries, "screenCaptureCmdRetries"},
        {ActionProperty::monitorCount, "monitorCount"},
        {ActionProperty::firstSeen, "firstSeen"},
        {ActionProperty::selectShortcut, "selectShortcut"},
        {ActionProperty::actionTrigger, "actionTrigger"},
        {ActionProperty::action, "action"},
        {ActionProperty::undoUsed, "undoUsed"},
        {ActionProperty::redoUsed, "redoUsed"},
        {ActionProperty::screenshotSize, "screenshotSize"},
        {ActionProperty::isInternal, "isInternal"},
        {ActionProperty::microphoneEnabled, "microphoneEnabled"},
        {ActionProperty::microphonePermission, "microphonePermission"},
        {ActionProperty::videoPermission, "videoPermission"},
        {ActionProperty::hideIcons, "hideIcons"},
        {ActionProperty::ocrRecognitionItemsType, "ocrRecognitionItemsType"},
        {ActionProperty::ocrCpuUsageType, "ocrCpuUsageType"},
    }};
};

// A property's value: a number, a text, a Boolean, a date, a list of texts or
// of numbers, or an error, which is sent as its localised description.
using AnalyticsValue = std::variant<bool, qint64, double, QString, QDateTime, ErrorValue, QStringList, QList<qint64>>;
using AnalyticsProperties = std::map<ActionProperty, AnalyticsValue>;

} // namespace orvel
