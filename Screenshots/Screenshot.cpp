/*
 * Builds the screenshot errors that carry details and words every kind of error as a sentence.
 * Each factory fills only the fields of its own kind and leaves the others at their defaults,
 * which matters because errors are compared field by field.
 */
#include "Screenshots/Screenshot.h"

namespace orvel {

ScreenshotError ScreenshotError::terminationStatusNotZero(int status, QByteArray standardOutput)
{
    ScreenshotError error{Kind::terminationStatusNotZero};
    error.terminationStatus = status;
    error.standardOutput = std::move(standardOutput);
    return error;
}

ScreenshotError ScreenshotError::toolDidNotStart(QString program)
{
    ScreenshotError error{Kind::toolDidNotStart};
    error.program = std::move(program);
    return error;
}

QString localizedDescription(const ScreenshotError& error)
{
    // With no default case, a compiler that checks enum switches can point out a new kind that has
    // no sentence; the empty string below serves only values outside the enum.
    switch (error.kind) {
    case ScreenshotError::Kind::terminationStatusNotZero:
        return QStringLiteral("The screenshot tool ended with the status %1").arg(error.terminationStatus);
    case ScreenshotError::Kind::screenshotDirectoryIsInvalid:
        return QStringLiteral("There is no folder for the screenshot tool's files");
    case ScreenshotError::Kind::userCancelled:
        return QStringLiteral("The selection was cancelled");
    case ScreenshotError::Kind::toolDidNotStart:
        return QStringLiteral("The screenshot tool \"%1\" could not be started; is it installed?").arg(error.program);
    case ScreenshotError::Kind::keyboardHeldByAnotherProgram:
        return QStringLiteral("Another program held the keyboard, which the area selection needs");
    }
    return {};
}

} // namespace orvel
