/*
 * Shows the permissions as a column of rows under an introduction and opens a message box with
 * advice. The widget owns its view model, which calls back through reload, refresh and showAdvice;
 * a button press goes straight from the row to the view model, which is its delegate. Rows are
 * found again by identifier, so a refresh depends on the identifiers given at the last reload.
 */
#include "app/onboarding/PermissionsViewController.h"

#include "OrvelShared/foundation/strings/Strings.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace orvel {

namespace {

constexpr int edgeInset = 12;
constexpr int rowSpacing = 10;

} // namespace

PermissionsViewController::PermissionsViewController(std::unique_ptr<PermissionsViewModel> viewModel, QWidget* parent)
    : QWidget(parent)
    , m_viewModel(std::move(viewModel))
    , m_introLabel(new QLabel(Strings::text(QStringLiteral("permissions_intro"))))
    , m_containerLayout(new QVBoxLayout(this))
{
    setFixedWidth(contentWidth);
    // The interface's size, as the settings tabs title their rows: larger
    // would outweigh the rows below.
    QFont introFont = m_introLabel->font();
    introFont.setWeight(QFont::Medium);
    m_introLabel->setFont(introFont);
    m_introLabel->setContentsMargins(edgeInset, 0, 0, 0);
    m_containerLayout->setContentsMargins(0, edgeInset, 0, edgeInset);
    m_containerLayout->setSpacing(rowSpacing);
    m_containerLayout->addWidget(m_introLabel);
    // The view is set before loading, because the view model sends no rows if it has no view when
    // its answer comes.
    m_viewModel->setView(this);
    m_viewModel->loadPermissions();
}

QList<PermissionItemView*> PermissionsViewController::rows() const
{
    // Read from the child list, which keeps the order of creation, so no separate list has to be
    // kept in step.
    return findChildren<PermissionItemView*>(Qt::FindDirectChildrenOnly);
}

void PermissionsViewController::reload(const QList<PermissionItemViewModel>& items)
{
    // Deleting a row also takes it out of the layout and the child list, so a second reload starts
    // from the introduction alone.
    qDeleteAll(rows());
    for (const PermissionItemViewModel& item : items) {
        auto* row = new PermissionItemView(this);
        row->setDelegate(m_viewModel.get());
        row->configure(item);
        m_containerLayout->addWidget(row);
    }
    emit permissionsLoaded();
}

void PermissionsViewController::refresh(const QList<PermissionItemViewModel>& items)
{
    const QList<PermissionItemView*> shown = rows();
    for (const PermissionItemViewModel& item : items) {
        const auto row = std::ranges::find_if(shown, [&](const PermissionItemView* candidate) { return candidate->id() == item.id; });
        // An item without a matching row is skipped. Matching rows keep their widgets, so the row
        // whose button is being pressed survives its own click.
        if (row != shown.end())
            (*row)->configure(item);
    }
}

void PermissionsViewController::showAdvice(const PermissionAdvice& advice)
{
    auto* alert = new QMessageBox(QMessageBox::Information, QString(), advice.messageText, QMessageBox::NoButton, this);
    alert->setObjectName(QStringLiteral("permissionAdvice"));
    alert->setTextFormat(Qt::PlainText);
    alert->setInformativeText(advice.informativeText);
    alert->addButton(Strings::text(QStringLiteral("permissions_ok_btn")), QMessageBox::AcceptRole);
    // open returns at once, so the box lives on the heap and deletes itself when closed.
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->open();
}

} // namespace orvel
