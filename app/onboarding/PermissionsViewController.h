#pragma once

#include "app/onboarding/PermissionItemView.h"
#include "app/onboarding/PermissionsViewModel.h"

#include <QWidget>

#include <memory>

class QLabel;
class QVBoxLayout;

namespace orvel {

// The list of permissions under its introduction, one row each, built once
// and then refreshed in place. The list never scrolls: the window takes its
// height.
class PermissionsViewController final : public QWidget, public PermissionsView {
    Q_OBJECT

public:
    static constexpr int contentWidth = 600;

    // Asks the view model for its permissions at once.
    explicit PermissionsViewController(std::unique_ptr<PermissionsViewModel> viewModel, QWidget* parent = nullptr);

    PermissionsViewModel* viewModel() const { return m_viewModel.get(); }
    QLabel* introLabel() const { return m_introLabel; }
    QList<PermissionItemView*> rows() const;

    void reload(const QList<PermissionItemViewModel>& items) override;
    void refresh(const QList<PermissionItemViewModel>& items) override;
    void showAdvice(const PermissionAdvice& advice) override;

signals:
    // The rows have been built.
    void permissionsLoaded();

private:
    std::unique_ptr<PermissionsViewModel> m_viewModel;
    QLabel* m_introLabel;
    QVBoxLayout* m_containerLayout;
};

} // namespace orvel
