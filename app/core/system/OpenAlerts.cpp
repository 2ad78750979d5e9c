#include "app/core/system/OpenAlerts.h"

#include "Platform/dispatch/MainQueue.h"

#include <QDialog>
#include <QEventLoop>

namespace orvel {

namespace {

// In the order they opened: an alert opened from another one comes after it.
QList<QPointer<QDialog>>& openAlerts()
{
    static QList<QPointer<QDialog>> alerts;
    return alerts;
}

} // namespace

OpenAlerts::Aside::~Aside()
{
    assertMainThread("OpenAlerts::Aside::~Aside");
    for (const QPointer<QDialog>& alert : m_alerts) {
        if (alert && openAlerts().contains(alert))
            alert->show();
    }
}

void OpenAlerts::run(QDialog& alert)
{
    assertMainThread("OpenAlerts::run");
    alert.setWindowModality(Qt::ApplicationModal);
    QEventLoop answered;
    QObject::connect(&alert, &QDialog::finished, &answered, &QEventLoop::quit);
    openAlerts().append(&alert);
    alert.show();
    answered.exec(QEventLoop::DialogExec);
    openAlerts().removeAll(&alert);
}

std::unique_ptr<OpenAlerts::Aside> OpenAlerts::putAside()
{
    assertMainThread("OpenAlerts::putAside");
    QList<QPointer<QDialog>> shown;
    for (const QPointer<QDialog>& alert : openAlerts()) {
        if (alert && alert->isVisible())
            shown.append(alert);
    }
    // The latest first: one opened from another goes before the one it
    // belongs to.
    for (auto alert = shown.rbegin(); alert != shown.rend(); ++alert)
        (*alert)->hide();
    return std::make_unique<Aside>(shown);
}

} // namespace orvel
