#pragma once

#include "app/core/system/AlertsPresenterService.h"

namespace orvel {

// Shows each alert as an application-modal message box and waits for the
// user. Keeps no state between alerts.
class AlertsPresenter : public AlertsPresenterService, public WebcamSceneErrorsPresenter {
public:
    void showError(const ErrorValue& error) override;
    void showError(const QString& message) override;
    AlertResponse showAlert(const QString& title, const std::optional<QString>& message,
                            const QString& firstButton, const QString& secondButton) override;
    AlertResponse showAlert(const DetailedAlert& alert) override;

private:
    static void runErrorAlert(const QString& message);
    static void runDetailsAlert(const QString& title, const QString& details, QWidget* parent);
};

} // namespace orvel
