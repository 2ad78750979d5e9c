#pragma once

#include "app/core/system/AlertsPresenterService.h"

class QMessageBox;
class QPushButton;

namespace orvel {

// Shows each alert as a message box that is modal to nothing and returns at
// once; a question's answer goes to its handler. Keeps no state between alerts.
class AlertsPresenter : public AlertsPresenterService, public WebcamSceneErrorsPresenter {
public:
    void showError(const ErrorValue& error) override;
    void showError(const QString& message) override;
    void showAlert(const QString& title, const std::optional<QString>& message, const QString& firstButton,
                   const QString& secondButton, AlertAnswered answered) override;
    void showAlert(const DetailedAlert& alert, AlertAnswered answered) override;

private:
    static void openErrorAlert(const QString& message);
    static void openDetailsAlert(const QString& title, const QString& details, QWidget* parent);
    // Shows the question; the first button answers firstButton, any other way of closing it secondButton.
    static void openQuestion(QMessageBox* alert, const QPushButton* first, AlertAnswered answered);
};

} // namespace orvel
