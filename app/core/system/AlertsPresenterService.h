#pragma once

#include "app/core/system/SceneErrorHandlers.h"

#include <QString>

#include <optional>

namespace orvel {

// The answer to a two-button question.
enum class AlertResponse : int {
    firstButton = 1000,
    secondButton = 1001,
};

// A question after a failure: two answers, and a button that shows the
// failure's details in an alert of their own without answering.
struct DetailedAlert {
    QString title;
    QString firstButton;
    QString secondButton;
    QString detailsButton;
    QString detailsTitle;
    QString details;
};

// The application's modal error messages and two-button questions.
class AlertsPresenterService : public CropSceneErrorHandler, public ResizeSceneErrorHandler {
public:
    ~AlertsPresenterService() override = default;

    // Shows the error's description in an error alert. Main thread.
    void showError(const ErrorValue& error) override = 0;
    // Shows the text in an error alert. Any thread: off the main thread the
    // alert is queued there and the call returns at once.
    virtual void showError(const QString& message) = 0;
    // Asks a question with two answers and waits for it. Main thread.
    virtual AlertResponse showAlert(const QString& title, const std::optional<QString>& message,
                                    const QString& firstButton, const QString& secondButton) = 0;
    // Asks the question and waits for one of its two answers; closing the
    // alert answers with the second. Main thread.
    virtual AlertResponse showAlert(const DetailedAlert& alert) = 0;
};

} // namespace orvel
