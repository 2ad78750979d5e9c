#pragma once

#include "app/core/system/AlertsPresenterService.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

namespace orvel::testing {

// Records the alerts instead of showing them; questions get the set answer at once.
// Errors may be shown from any thread and are recorded on the main thread,
// where the real presenter shows them.
class RecordingAlerts final : public AlertsPresenterService {
public:
    void showError(const ErrorValue& error) override;
    void showError(const QString& message) override;
    // Recorded as the errors are, title and text on one line each.
    void showInformation(const QString& title, const QString& message) override;
    // Answers at once with the set answer.
    void showAlert(const QString& title, const std::optional<QString>& message, const QString& firstButton,
                   const QString& secondButton, AlertAnswered answered) override;
    // Answers at once with the first of detailedAnswers, taking it, else with answer.
    void showAlert(const DetailedAlert& alert, AlertAnswered answered) override;
    // Recorded with the questions, its window in sheetWindows; answers at once
    // with the set answer.
    void showSheet(QWidget* window, const QString& title, const std::optional<QString>& message,
                   const QString& firstButton, const QString& secondButton, AlertAnswered answered) override;

    QStringList errors;
    QStringList information;
    // Each question's title and message, one line each.
    QStringList questions;
    // The window of each sheet, in the order asked.
    QList<QPointer<QWidget>> sheetWindows;
    AlertResponse answer = AlertResponse::secondButton;
    // Each alert with details as its title and details, one line each.
    QStringList detailedAlerts;
    QList<AlertResponse> detailedAnswers;
};

} // namespace orvel::testing
