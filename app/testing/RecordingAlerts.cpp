#include "app/testing/RecordingAlerts.h"

#include "Platform/dispatch/MainQueue.h"

namespace orvel::testing {

void RecordingAlerts::showError(const ErrorValue& error)
{
    showError(error.description);
}

void RecordingAlerts::showError(const QString& message)
{
    MainQueue::runOnMain([this, message] { errors.append(message); });
}

AlertResponse RecordingAlerts::showAlert(const QString& title, const std::optional<QString>& message, const QString&,
                                         const QString&)
{
    questions.append(title + QLatin1Char('\n') + message.value_or(QString()));
    return answer;
}

AlertResponse RecordingAlerts::showAlert(const DetailedAlert& alert)
{
    detailedAlerts.append(alert.title + QLatin1Char('\n') + alert.details);
    return detailedAnswers.isEmpty() ? answer : detailedAnswers.takeFirst();
}

} // namespace orvel::testing
