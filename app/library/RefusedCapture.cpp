/*
 * Words a refused capture twice from the same fields: as translated text for the alert and as an
 * error with details for the log.
 */
#include "app/library/RefusedCapture.h"

#include "OrvelShared/foundation/strings/Strings.h"

#include <QDir>
#include <QStringList>
#include <QVariantMap>

namespace orvel {

QString RefusedCapture::message() const
{
    // Gathers a sentence for each place that has the picture. With both, the message is the
    // reason, a blank line, then the two sentences joined by a space; with neither, the reason's
    // text stands alone.
    QStringList whereItIs;
    if (keptAt)
        whereItIs << Strings::text(QStringLiteral("screenshot_kept_at")).arg(QDir::toNativeSeparators(keptAt->toLocalFile()));
    if (copiedToClipboard)
        whereItIs << Strings::text(QStringLiteral("screenshot_on_clipboard"));
    QString message = Strings::text(QStringLiteral("screenshot_not_saved_message")).arg(reason);
    if (!whereItIs.isEmpty())
        message += QStringLiteral("\n\n") + whereItIs.join(QLatin1Char(' '));
    return message;
}

void RefusedCapture::log(LogService& logService) const
{
    QVariantMap details;
    if (keptAt)
        details.insert(QStringLiteral("keptAt"), keptAt->toLocalFile());
    if (!keepingProblem.isEmpty())
        details.insert(QStringLiteral("notKept"), keepingProblem);
    logService.error(ErrorValue(QStringLiteral("The screenshot was not saved: %1").arg(reason)), details, true, false);
}

} // namespace orvel
