/*
 * Turns what triggered an editor's output into its analytics value in two steps: a switch gives
 * the trigger's camel-case name, which is then split into words, so contextMenu becomes "Context
 * Menu".
 */
#include "app/editor/output/ImageEditorOutput.h"

#include "OrvelShared/foundation/extensions/StringExtensions.h"

namespace orvel {

namespace {

QString caseName(ImageEditorOutputTrigger trigger)
{
    switch (trigger) {
    case ImageEditorOutputTrigger::shortcut:
        return QStringLiteral("shortcut");
    case ImageEditorOutputTrigger::contextMenu:
        return QStringLiteral("contextMenu");
    case ImageEditorOutputTrigger::shareService:
        return QStringLiteral("shareService");
    }
    return {};
}

} // namespace

QString analyticsValue(ImageEditorOutputTrigger trigger)
{
    return camelCaseToWords(caseName(trigger));
}

} // namespace orvel
