#pragma once

#include "app/core/system/AlertsPresenterService.h"

#include <utility>

class QMessageBox;
class QPushButton;

namespace orvel {

// Shows each alert as a message box that is modal to nothing, and each sheet
// as one modal to its window alone, and returns at once; a question's answer
// goes to its handler. Keeps no state between alerts.
class AlertsPresenter : public AlertsPresenterService, public WebcamSceneErrorsPresenter {
public:
    void showError(const ErrorValue& error) override;
    void showError(const QString& message) override;
    void showInformation(const QString& title, const QString& message) override;
    void showAlert(const QString& title, const std::optional<QString>& message, const QString& firstButton,
                   const QString& secondButton, AlertAnswered answered) override;
    void showAlert(const DetailedAlert& alert, AlertAnswered answered) override;
    void showSheet(QWidget* window, const QString& title, const std::optional<QString>& message,
                   const QString& firstButton, const QString& secondButton, AlertAnswered answered) override;

private:
    // A question with the two buttons, the first the default, Escape the
    // second; the first button is the one given back.
    static std::pair<QMessageBox*, QPushButton*> makeQuestion(QWidget* parent, const QString& title,
                                                              const std::optional<QString>& message,
                                                              const QString& firstButton, const QString& secondButton);
    static void openErrorAlert(const QString& message);
    static void openInformationAlert(const QString& title, const QString& message);
    static void openDetailsAlert(const QString& title, const QString& details, QWidget* parent);
    // Shows the question, as its window's sheet when it has a parent; the first
    // button answers firstButton, any other way of closing it secondButton.
    static void openQuestion(QMessageBox* alert, const QPushButton* first, AlertAnswered answered);
};

} // namespace orvel
