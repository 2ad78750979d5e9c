#pragma once

#include "app/core/system/SceneErrorHandlers.h"

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace orvel {

// The answer to a two-button question.
enum class AlertResponse : int {
    firstButton = 1000,
    secondButton = 1001,
};

// Given the answer to a question once the question is answered.
using AlertAnswered = std::function<void(AlertResponse)>;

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

// The application's error messages and two-button questions. Each call
// returns at once: an alert waits for its answer by itself, blocking no other
// window of the application; a sheet, a question about the work in one
// window, holds that window alone.
class AlertsPresenterService : public CropSceneErrorHandler, public ResizeSceneErrorHandler {
public:
    ~AlertsPresenterService() override = default;

    // Shows the error's description in an error alert. Main thread.
    void showError(const ErrorValue& error) override = 0;
    // Shows the text in an error alert. Any thread: off the main thread the
    // alert is queued there.
    virtual void showError(const QString& message) = 0;
    // Tells the user something that went as it should and that they may not
    // expect, in an alert of information with the title over the text. Any
    // thread, as showError.
    virtual void showInformation(const QString& title, const QString& message) = 0;
    // Asks a question with two answers; `answered` gets the answer. Main thread.
    virtual void showAlert(const QString& title, const std::optional<QString>& message, const QString& firstButton,
                           const QString& secondButton, AlertAnswered answered) = 0;
    // Asks the question; `answered` gets one of its two answers, closing the
    // alert answering with the second. Main thread.
    virtual void showAlert(const DetailedAlert& alert, AlertAnswered answered) = 0;
    // Asks a question about the work in the window: in front of the window,
    // which takes no clicks or keys until the answer, while every other window
    // of the application stays free; `answered` gets the answer, closing the
    // sheet answering with the second button. Without a window, as the
    // question above. Main thread.
    virtual void showSheet(QWidget* window, const QString& title, const std::optional<QString>& message,
                           const QString& firstButton, const QString& secondButton, AlertAnswered answered) = 0;
};

} // namespace orvel
