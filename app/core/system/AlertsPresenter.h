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

private:
    static void runErrorAlert(const QString& message);
};

} // namespace orvel
