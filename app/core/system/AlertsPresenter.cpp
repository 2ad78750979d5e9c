#include "app/core/system/AlertsPresenter.h"

#include "app/core/system/OpenAlerts.h"

#include "OrvelShared/foundation/strings/Strings.h"

#include "Platform/dispatch/MainQueue.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

namespace orvel {

namespace {

// Texts come from outside too (a server's messages, file names): they are
// shown as written, never read as markup.
void showAsPlainText(QMessageBox& alert)
{
    alert.setTextFormat(Qt::PlainText);
    for (QLabel* label : alert.findChildren<QLabel*>())
        label->setTextFormat(Qt::PlainText);
}

// Shows a title and a text with one button, Close, which Return and Escape
// press too; returns when it is closed.
void runCloseAlert(QMessageBox& alert, const QString& title, const QString& text)
{
    alert.setText(title);
    alert.setInformativeText(text);
    QPushButton* close = alert.addButton(Strings::text(QStringLiteral("alertspresenter_close_btn_title")),
                                         QMessageBox::AcceptRole);
    alert.setDefaultButton(close);
    alert.setEscapeButton(close);
    showAsPlainText(alert);
    OpenAlerts::run(alert);
}

} // namespace

void AlertsPresenter::showError(const ErrorValue& error)
{
    assertMainThread("AlertsPresenter::showError");
    runErrorAlert(error.description);
}

void AlertsPresenter::showError(const QString& message)
{
    if (MainQueue::isMainThread())
        runErrorAlert(message);
    else
        MainQueue::async([message] { runErrorAlert(message); });
}

AlertResponse AlertsPresenter::showAlert(const QString& title, const std::optional<QString>& message,
                                         const QString& firstButton, const QString& secondButton)
{
    assertMainThread("AlertsPresenter::showAlert");
    QMessageBox alert;
    alert.setText(title);
    if (message)
        alert.setInformativeText(*message);
    QPushButton* first = alert.addButton(firstButton, QMessageBox::AcceptRole);
    QPushButton* second = alert.addButton(secondButton, QMessageBox::RejectRole);
    alert.setDefaultButton(first);
    // Closing the window or pressing Escape answers with the second button.
    alert.setEscapeButton(second);
    showAsPlainText(alert);
    OpenAlerts::run(alert);
    return alert.clickedButton() == first ? AlertResponse::firstButton : AlertResponse::secondButton;
}

AlertResponse AlertsPresenter::showAlert(const DetailedAlert& detailedAlert)
{
    assertMainThread("AlertsPresenter::showAlert");
    QMessageBox alert;
    alert.setIcon(QMessageBox::Warning);
    alert.setText(detailedAlert.title);
    QPushButton* first = alert.addButton(detailedAlert.firstButton, QMessageBox::AcceptRole);
    QPushButton* second = alert.addButton(detailedAlert.secondButton, QMessageBox::RejectRole);
    QPushButton* details = alert.addButton(detailedAlert.detailsButton, QMessageBox::HelpRole);
    // A message box ends on any of its buttons; the details button leaves it
    // open, so it answers to nothing but its own action.
    details->disconnect();
    QObject::connect(details, &QPushButton::clicked, &alert, [&alert, &detailedAlert] {
        runDetailsAlert(detailedAlert.detailsTitle, detailedAlert.details, &alert);
    });
    alert.setDefaultButton(first);
    alert.setEscapeButton(second);
    showAsPlainText(alert);
    OpenAlerts::run(alert);
    return alert.clickedButton() == first ? AlertResponse::firstButton : AlertResponse::secondButton;
}

void AlertsPresenter::runDetailsAlert(const QString& title, const QString& details, QWidget* parent)
{
    QMessageBox alert(parent);
    alert.setObjectName(QStringLiteral("detailsAlert"));
    runCloseAlert(alert, title, details);
}

void AlertsPresenter::runErrorAlert(const QString& message)
{
    QMessageBox alert;
    alert.setIcon(QMessageBox::Warning);
    runCloseAlert(alert, Strings::text(QStringLiteral("alertspresenter_error_title")), message);
}

} // namespace orvel
