#include "app/core/system/OpenAlerts.h"

#include "Platform/dispatch/MainQueue.h"

#include <QApplication>
#include <QDialog>
#include <QWindow>

namespace orvel {

namespace {

// In the order they opened: an alert opened from another one comes after it.
QList<QPointer<QDialog>>& openAlerts()
{
    static QList<QPointer<QDialog>> alerts;
    return alerts;
}

// The asides standing now, the latest last.
QList<OpenAlerts::Aside*>& standingAsides()
{
    static QList<OpenAlerts::Aside*> asides;
    return asides;
}

int& shownAtOnceScopes()
{
    static int scopes = 0;
    return scopes;
}

// A window's own question opened with QDialog::open() (a message, a file
// chooser), or any other dialog that holds a window until it is answered, is an
// open alert too, though it was shown without open() here: it joins the list
// until its answer, so that whatever puts the alerts aside finds it as well.
void listModalDialogs()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(window);
        if (!dialog || !dialog->isVisible() || dialog->windowModality() == Qt::NonModal
            || openAlerts().contains(dialog))
            continue;
        openAlerts().append(dialog);
        QObject::connect(
            dialog, &QDialog::finished, dialog, [dialog] { openAlerts().removeAll(dialog); },
            Qt::SingleShotConnection);
    }
}

} // namespace

// Lists the alert, shows it (or keeps it in the latest aside standing), and
// once it is answered calls `answered` and lets it go.
void OpenAlerts::showOpen(QDialog* alert, std::function<void()> answered)
{
    openAlerts().removeIf([](const QPointer<QDialog>& gone) { return gone.isNull(); });
    openAlerts().append(alert);
    // Hiding an alert to put it aside answers nothing; only a button, Escape
    // or the window's close button do.
    QObject::connect(
        alert, &QDialog::finished, alert,
        [alert, answered = std::move(answered)] {
            openAlerts().removeAll(alert);
            if (answered)
                answered();
            alert->deleteLater();
        },
        Qt::SingleShotConnection);
    if (Aside* aside = asideForNewAlert(*alert))
        return aside->m_alerts.append(alert);
    alert->show();
}

OpenAlerts::Aside* OpenAlerts::asideForNewAlert(const QDialog& alert)
{
    if (standingAsides().isEmpty() || shownAtOnceScopes() > 0)
        return nullptr;
    Aside* latest = standingAsides().back();
    const QWidget* active = QApplication::activeWindow();
    if (!active)
        return latest;
    if (latest->m_screenRecorded)
        return alert.parentWidget() && alert.parentWidget()->window() == active ? nullptr : latest;
    const QWindow* holder = latest->m_holder ? latest->m_holder->windowHandle() : nullptr;
    for (const QWindow* window = active->windowHandle(); window; window = window->transientParent()) {
        if (window == holder)
            return latest;
    }
    return nullptr;
}

OpenAlerts::Aside::Aside(QList<QPointer<QDialog>> alerts) : m_alerts(std::move(alerts))
{
    standingAsides().append(this);
}

OpenAlerts::Aside::~Aside()
{
    assertMainThread("OpenAlerts::Aside::~Aside");
    standingAsides().removeAll(this);
    for (const QPointer<QDialog>& alert : m_alerts) {
        if (alert && openAlerts().contains(alert))
            alert->show();
    }
}

OpenAlerts::ShownAtOnce::ShownAtOnce()
{
    ++shownAtOnceScopes();
}

OpenAlerts::ShownAtOnce::~ShownAtOnce()
{
    --shownAtOnceScopes();
}

void OpenAlerts::open(QDialog* alert, std::function<void()> answered)
{
    assertMainThread("OpenAlerts::open");
    alert->setWindowModality(Qt::NonModal);
    // Opened as an ordinary window, the window manager would map it under
    // an editor kept on top, and give it the keys there: unseen, Escape
    // closed it.
    alert->setWindowFlag(Qt::WindowStaysOnTopHint);
    showOpen(alert, std::move(answered));
}

void OpenAlerts::openSheet(QDialog* sheet, std::function<void()> answered)
{
    assertMainThread("OpenAlerts::openSheet");
    Q_ASSERT(sheet->parentWidget());
    sheet->setWindowModality(Qt::WindowModal);
    showOpen(sheet, std::move(answered));
}

void OpenAlerts::afterAnswers(const std::function<void()>& opening, const QObject* context,
                              std::function<void()> answered)
{
    assertMainThread("OpenAlerts::afterAnswers");
    const QList<QPointer<QDialog>> before = openAlerts();
    opening();
    QList<QPointer<QDialog>> opened;
    for (const QPointer<QDialog>& alert : openAlerts()) {
        if (alert && !before.contains(alert))
            opened.append(alert);
    }
    if (opened.isEmpty())
        return answered();
    const auto waiting = std::make_shared<qsizetype>(opened.size());
    const QPointer<const QObject> alive(context);
    const auto done = std::make_shared<std::function<void()>>(std::move(answered));
    for (const QPointer<QDialog>& alert : opened) {
        QObject::connect(
            alert, &QDialog::finished, alert,
            [waiting, alive, done] {
                if (--*waiting == 0 && alive)
                    (*done)();
            },
            Qt::SingleShotConnection);
    }
}

bool OpenAlerts::bringForward(const std::function<bool(const QDialog& alert)>& matches)
{
    assertMainThread("OpenAlerts::bringForward");
    for (const QPointer<QDialog>& alert : std::as_const(openAlerts())) {
        if (!alert || !matches(*alert))
            continue;
        if (alert->isVisible()) {
            alert->raise();
            alert->activateWindow();
        }
        return true;
    }
    return false;
}

std::unique_ptr<OpenAlerts::Aside> OpenAlerts::putAside()
{
    assertMainThread("OpenAlerts::putAside");
    openAlerts().removeIf([](const QPointer<QDialog>& gone) { return gone.isNull(); });
    listModalDialogs();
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
