/*
 * Supplies the words and letters that menus show for capture actions. A title is found in two
 * steps: the action and item count select a localisation key, then ScreenCaptureMenuAction looks
 * that key up in Strings. Shortcut letters depend on the action alone.
 */
#include "app/core/actions/ScreenCaptureAction.h"

#include "OrvelShared/foundation/strings/Strings.h"

namespace orvel {

namespace {

// The key of the title for one capture and, where it differs, for several.
std::pair<const char*, const char*> titleKeys(ScreenCaptureAction action)
{
    // There is no default case, so a compiler can warn when a new action lacks its keys. A null
    // second key means that one title serves any count.
    switch (action) {
    case ScreenCaptureAction::open:
        return {"screencaptureaction_open", "screencaptureaction_open_plural"};
    case ScreenCaptureAction::show:
        return {"screencaptureaction_show", nullptr};
    case ScreenCaptureAction::copy:
        return {"screencaptureaction_copy", "screencaptureaction_copy_plural"};
    case ScreenCaptureAction::copyLink:
        return {"screencaptureaction_copyLink", "screencaptureaction_copyLink_plural"};
    case ScreenCaptureAction::openLink:
        return {"screencaptureaction_openLink", "screencaptureaction_openLink_plural"};
    case ScreenCaptureAction::delete_:
        return {"screencaptureaction_deleteLocally", nullptr};
    case ScreenCaptureAction::deleteFromS3:
        return {"screencaptureaction_deleteUpload", nullptr};
    case ScreenCaptureAction::cancelUpload:
        return {"screencaptureaction_cancelUpload", nullptr};
    case ScreenCaptureAction::uploadAgain:
        return {"screencaptureaction_uploadAgain", nullptr};
    case ScreenCaptureAction::trim:
        return {"screencaptureaction_trim", nullptr};
    case ScreenCaptureAction::editImage:
        return {"screencaptureaction_editImage", nullptr};
    case ScreenCaptureAction::convertToGIF:
        return {"screencaptureaction_convertToGIF", nullptr};
    }
    // Reached only by a value outside the enumeration, which is undefined behaviour.
    Q_UNREACHABLE();
    return {};
}

} // namespace

QString titleKey(ScreenCaptureAction action, int itemsCount)
{
    const auto [single, plural] = titleKeys(action);
    // For three captures, copy gives "screencaptureaction_copy_plural", while show, having no
    // plural, keeps "screencaptureaction_show". A count of zero takes the plural too.
    return QString::fromLatin1(itemsCount != 1 && plural ? plural : single);
}

std::optional<QChar> keyEquivalent(ScreenCaptureAction action)
{
    // Letters must differ between actions that can share a menu. Actions not listed have none and
    // are chosen without a letter.
    switch (action) {
    case ScreenCaptureAction::copy:
        return QLatin1Char('c');
    case ScreenCaptureAction::delete_:
        return QLatin1Char('d');
    case ScreenCaptureAction::editImage:
        return QLatin1Char('e');
    default:
        return std::nullopt;
    }
}

QString ScreenCaptureMenuAction::title(int itemsCount) const
{
    return Strings::text(titleKey(m_action, itemsCount));
}

} // namespace orvel
