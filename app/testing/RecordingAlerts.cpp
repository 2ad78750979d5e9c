/*
 * Alerts become text in lists, by two routes. Errors and information go through the main queue, so
 * a caller may have to let it run before they can be read. Questions are recorded directly on the
 * calling thread and answered before the call returns.
 */
#include "app/testing/RecordingAlerts.h"

#include "Platform/dispatch/MainQueue.h"

namespace orvel::testing {

void RecordingAlerts::showError(const ErrorValue& error)
{
    showError(error.description);
}

void RecordingAlerts::showError(const QString& message)
{
    // The lambda copies the message but holds a bare this, so the object must outlive whatever is
    // still queued.
    MainQueue::runOnMain([this, message] { errors.append(message); });
}

void RecordingAlerts::showInformation(const QString& title, const QString& message)
{
    MainQueue::runOnMain([this, text = title + QLatin1Char('\n') + message] { information.append(text); });
}

void RecordingAlerts::showAlert(const QString& title, const std::optional<QString>& message, const QString&,
                                const QString&, AlertAnswered answered)
{
    questions.append(title + QLatin1Char('\n') + message.value_or(QString()));
    answered(answer);
}

void RecordingAlerts::showSheet(QWidget* window, const QString& title, const std::optional<QString>& message,
                                const QString& firstButton, const QString& secondButton, AlertAnswered answered)
{
    sheetWindows.append(window);
    showAlert(title, message, firstButton, secondButton, std::move(answered));
}

void RecordingAlerts::showAlert(const DetailedAlert& alert, AlertAnswered answered)
{
    detailedAlerts.append(alert.title + QLatin1Char('\n') + alert.details);
    // With one detailed answer listed, the first alert gets it and the second gets answer.
    answered(detailedAnswers.isEmpty() ? answer : detailedAnswers.takeFirst());
}

} // namespace orvel::testing
