/*
 * Wraps the alert text in a fixed sentence for printLine; a %1 inside the text itself stays
 * literal.
 */
#include "OrvelShared/foundation/GlobarAlertsManager.h"

#include "OrvelShared/foundation/extensions/StandardOutput.h"

namespace orvel {

void GlobarAlertsManager::presentErrorAlert(const QString& text)
{
    printLine(QStringLiteral("Error alert with text \"%1\" should be presented").arg(text));
}

} // namespace orvel
