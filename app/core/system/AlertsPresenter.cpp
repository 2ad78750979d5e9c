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
// press too.
void openCloseAlert(QMessageBox* alert, const QString& title, const QString& text)
{
    alert->setText(title);
    alert->setInformativeText(text);
    QPushButton* close = alert->addButton(Strings::text(QStringLiteral("alertspresenter_close_btn_title")),
                                          QMessageBox::AcceptRole);
    alert->setDefaultButton(close);
    alert->setEscapeButton(close);
    showAsPlainText(*alert);
    OpenAlerts::open(alert);
}

} // namespace

void AlertsPresenter::showError(const ErrorValue& error)
{
    assertMainThread("AlertsPresenter::showError");
    openErrorAlert(error.description);
}

void AlertsPresenter::showError(const QString& message)
{
    if (MainQueue::isMainThread())
        openErrorAlert(message);
    else
        MainQueue::async([message] { openErrorAlert(message); });
}

void AlertsPresenter::showAlert(const QString& title, const std::optional<QString>& message,
                               const QString& firstButton, const QString& secondButton, AlertAnswered answered)
{
    assertMainThread("AlertsPresenter::showAlert");
    const auto [alert, first] = makeQuestion(nullptr, title, message, firstButton, secondButton);
    openQuestion(alert, first, std::move(answered));
}

void AlertsPresenter::showSheet(QWidget* window, const QString& title, const std::optional<QString>& message,
                               const QString& firstButton, const QString& secondButton, AlertAnswered answered)
{
    assertMainThread("AlertsPresenter::showSheet");
    if (!window)
        return showAlert(title, message, firstButton, secondButton, std::move(answered));
    // A child of the window: the window manager keeps it in front of the
    // window (it is transient for it), and it goes with the window.
    const auto [alert, first] = makeQuestion(window->window(), title, message, firstButton, secondButton);
    openQuestion(alert, first, std::move(answered));
}

std::pair<QMessageBox*, QPushButton*> AlertsPresenter::makeQuestion(QWidget* parent, const QString& title,
                                                                    const std::optional<QString>& message,
                                                                    const QString& firstButton,
                                                                    const QString& secondButton)
{
    auto* alert = new QMessageBox(parent);
    alert->setText(title);
    if (message)
        alert->setInformativeText(*message);
    QPushButton* first = alert->addButton(firstButton, QMessageBox::AcceptRole);
    QPushButton* second = alert->addButton(secondButton, QMessageBox::RejectRole);
    alert->setDefaultButton(first);
    // Closing the window or pressing Escape answers with the second button.
    alert->setEscapeButton(second);
    return {alert, first};
}

void AlertsPresenter::showAlert(const DetailedAlert& detailedAlert, AlertAnswered answered)
{
    assertMainThread("AlertsPresenter::showAlert");
    auto* alert = new QMessageBox;
    alert->setIcon(QMessageBox::Warning);
    alert->setText(detailedAlert.title);
    QPushButton* first = alert->addButton(detailedAlert.firstButton, QMessageBox::AcceptRole);
    QPushButton* second = alert->addButton(detailedAlert.secondButton, QMessageBox::RejectRole);
    QPushButton* details = alert->addButton(detailedAlert.detailsButton, QMessageBox::HelpRole);
    // A message box ends on any of its buttons; the details button leaves it
    // open, so it answers to nothing but its own action.
    details->disconnect();
    QObject::connect(details, &QPushButton::clicked, alert,
                     [alert, title = detailedAlert.detailsTitle, text = detailedAlert.details] {
                         openDetailsAlert(title, text, alert);
                     });
    alert->setDefaultButton(first);
    alert->setEscapeButton(second);
    openQuestion(alert, first, std::move(answered));
}

void AlertsPresenter::openQuestion(QMessageBox* alert, const QPushButton* first, AlertAnswered answered)
{
    showAsPlainText(*alert);
    auto answer = [alert, first, answered = std::move(answered)] {
        answered(alert->clickedButton() == first ? AlertResponse::firstButton : AlertResponse::secondButton);
    };
    // A question made for a window is that window's sheet.
    if (alert->parentWidget())
        OpenAlerts::openSheet(alert, std::move(answer));
    else
        OpenAlerts::open(alert, std::move(answer));
}

void AlertsPresenter::showInformation(const QString& title, const QString& message)
{
    if (MainQueue::isMainThread())
        openInformationAlert(title, message);
    else
        MainQueue::async([title, message] { openInformationAlert(title, message); });
}

void AlertsPresenter::openInformationAlert(const QString& title, const QString& message)
{
    auto* alert = new QMessageBox;
    alert->setObjectName(QStringLiteral("informationAlert"));
    alert->setIcon(QMessageBox::Information);
    openCloseAlert(alert, title, message);
}

void AlertsPresenter::openDetailsAlert(const QString& title, const QString& details, QWidget* parent)
{
    auto* alert = new QMessageBox(parent);
    alert->setObjectName(QStringLiteral("detailsAlert"));
    openCloseAlert(alert, title, details);
}

void AlertsPresenter::openErrorAlert(const QString& message)
{
    // The same failure told again while its alert waits (a refused sign-in
    // the browser hands over several times) adds no alert over it: the one
    // open stands for them all.
    const bool told = OpenAlerts::bringForward([&message](const QDialog& open) {
        const auto* box = qobject_cast<const QMessageBox*>(&open);
        return box && box->objectName() == QLatin1String("errorAlert") && box->informativeText() == message;
    });
    if (told)
        return;
    auto* alert = new QMessageBox;
    alert->setObjectName(QStringLiteral("errorAlert"));
    alert->setIcon(QMessageBox::Warning);
    openCloseAlert(alert, Strings::text(QStringLiteral("alertspresenter_error_title")), message);
}

} // namespace orvel
