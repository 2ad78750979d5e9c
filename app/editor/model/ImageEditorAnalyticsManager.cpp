/*
 * Collects the facts of an editing session into one set of analytics properties. The caller
 * supplies the facts about the editing; only the login state is asked for here.
 */
#include "app/editor/model/ImageEditorAnalyticsManager.h"

#include "app/core/analytics/AnalyticsService.h"

#include "OrvelShared/foundation/account/UserAccountStoreService.h"
#include "OrvelShared/foundation/extensions/StringExtensions.h"

namespace orvel {

// Reads the login state at each call, so signing in while the editor is open changes the share
// method of the next output.
AnalyticsProperties ImageEditorAnalyticsManager::properties(const QSizeF& viewSize, const QList<qint64>& colorCodes,
                                                            const QStringList& annotationTypes, bool undoUsed,
                                                            bool redoUsed) const
{
    // The casts give numbers a fixed type whatever the platform's qreal and list size types are.
    // Three colour codes give a count of 3; an empty list gives 0.
    return {
        {ActionProperty::actionTrigger, camelCaseToWords(QStringLiteral("buttonClick"))},
        {ActionProperty::shareMethod, m_userStore->isLoggedIn() ? QStringLiteral("default") : QStringLiteral("clipboard")},
        {ActionProperty::width, double(viewSize.width())},
        {ActionProperty::height, double(viewSize.height())},
        {ActionProperty::annotations, annotationTypes},
        {ActionProperty::colorSelection, colorCodes},
        {ActionProperty::colorSelectionCount, qint64(colorCodes.size())},
        {ActionProperty::undoUsed, undoUsed},
        {ActionProperty::redoUsed, redoUsed},
    };
}

} // namespace orvel
