#include "app/menubar/DeleteConfirmation.h"

#include "app/core/system/OpenAlerts.h"

#include "OrvelShared/foundation/strings/Strings.h"

#include "Platform/dispatch/MainQueue.h"

#include <QEvent>
#include <QMessageBox>
#include <QPushButton>

namespace orvel {

namespace {

// Cancels the question when its window is hidden.
class WindowHiddenWatch final : public QObject {
public:
    WindowHiddenWatch(QWidget* window, QMessageBox* question) : QObject(question), m_window(window) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A question answered already may wait for its deletion.
        auto* question = static_cast<QMessageBox*>(parent());
        if (watched == m_window && event->type() == QEvent::Hide && question->isVisible())
            question->reject();
        return false;
    }

private:
    QWidget* m_window;
};

} // namespace

QMessageBox* askToDelete(int count, QWidget* window, bool moveToTrash, std::function<void(bool confirmed)> completion)
{
    assertMainThread("askToDelete");
    auto* alert = new QMessageBox(window);
    alert->setObjectName(QStringLiteral("deleteConfirmation"));
    alert->setIcon(QMessageBox::Warning);
    alert->setText(Strings::text(QStringLiteral("menubar_r_delete_selected")));
    alert->setInformativeText(Strings::text(moveToTrash ? QStringLiteral("menubar_r_move_to_trash_selected_confirmation")
                                                        : QStringLiteral("menubar_r_delete_selected_confirmation"))
                                  .arg(count));
    alert->addButton(Strings::text(QStringLiteral("menubar_r_cancel_btn")), QMessageBox::RejectRole);
    QPushButton* confirm = alert->addButton(Strings::text(QStringLiteral("menubar_r_confirm_btn")),
                                            QMessageBox::DestructiveRole);
    alert->setDefaultButton(confirm);
    auto answered = [alert, confirm, completion = std::move(completion)] {
        completion(alert->clickedButton() == confirm);
    };
    if (!window) {
        // Asked from outside a window (a notification's button), it is an
        // alert like the others, holding no window of the program while it waits.
        OpenAlerts::open(alert, std::move(answered));
        return alert;
    }
    alert->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(alert, &QMessageBox::finished, alert, std::move(answered));
    // The question is about what the window shows: it goes with the window,
    // unanswered, rather than stay on the screen alone (and in the picture of
    // the capture that closed the popover).
    window->installEventFilter(new WindowHiddenWatch(window, alert));
    alert->open();
    return alert;
}

} // namespace orvel
