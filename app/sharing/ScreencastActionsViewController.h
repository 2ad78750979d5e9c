#pragma once

#include "app/sharing/ScreencastActionsViewModel.h"

#include <QWidget>

#include <memory>

class QVBoxLayout;

namespace orvel {

// The rows of the after-recording window, one checkbox row per choice, 1
// point apart. The window is fitted to the rows when it first appears.
class ScreencastActionsViewController : public QWidget, public ScreencastActionsView {
    Q_OBJECT

public:
    static constexpr int itemSpacing = 1;
    static constexpr int rowHeight = 30;

    explicit ScreencastActionsViewController(QWidget* parent = nullptr);
    ~ScreencastActionsViewController() override;

    void setViewModel(std::unique_ptr<ScreencastActionsViewModel> viewModel);
    ScreencastActionsViewModel* viewModel() const { return m_viewModel.get(); }

    void setItems(const QList<SingleCheckboxViewModel>& items) override;
    void updateItems(const QList<SingleCheckboxViewModel>& items, bool onlyState) override;

    int numberOfItems() const { return m_numberOfItems; }
    // The height that shows every row: 31 × n + 4 points with rows 1 apart.
    int contentHeight() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<ScreencastActionsViewModel> m_viewModel;
    QVBoxLayout* m_containerLayout;
    int m_numberOfItems = 0;
    bool m_needUpdateWindowSize = true;
};

} // namespace orvel
