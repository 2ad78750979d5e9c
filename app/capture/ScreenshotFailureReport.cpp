#include "app/capture/ScreenshotFailureReport.h"

#include "OrvelShared/foundation/strings/Strings.h"

#include <QDir>
#include <QStringList>
#include <QVariantMap>

namespace orvel {

QString ScreenshotFailureReport::message(const ScreenshotTakerError& error)
{
    QStringList whereItIs;
    if (error.keptAt)
        whereItIs << Strings::text(QStringLiteral("screenshot_kept_at"))
                         .arg(QDir::toNativeSeparators(error.keptAt->toLocalFile()));
    if (error.copiedToClipboard)
        whereItIs << Strings::text(QStringLiteral("screenshot_on_clipboard"));
    QString message = Strings::text(QStringLiteral("screenshot_not_saved_message")).arg(error.description);
    if (!whereItIs.isEmpty())
        message += QStringLiteral("\n\n") + whereItIs.join(QLatin1Char(' '));
    return message;
}

void ScreenshotFailureReport::log(LogService& logService, const ScreenshotTakerError& error)
{
    QVariantMap details;
    if (error.keptAt)
        details.insert(QStringLiteral("keptAt"), error.keptAt->toLocalFile());
    if (!error.keepingProblem.isEmpty())
        details.insert(QStringLiteral("notKept"), error.keepingProblem);
    logService.error(ErrorValue(QStringLiteral("The screenshot was not saved: %1").arg(error.description)), details, true,
                     false);
}

} // namespace orvel
