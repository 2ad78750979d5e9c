#pragma once

#include "app/core/utilities/WeakDelegate.h"
#include "app/onboarding/PermissionsViewModel.h"

#include <QColor>
#include <QWidget>

class QLabel;
class QPushButton;

namespace orvel {

// A dot in a fixed colour: the status of a permission.
class PermissionCircleView final : public QWidget {
    Q_OBJECT

public:
    explicit PermissionCircleView(QWidget* parent = nullptr);

    const QColor& backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor& color);

    QSize sizeHint() const override { return {15, 15}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_backgroundColor;
};

// One permission: its title at the leading edge, its status dot and word in
// the middle, and its button at the trailing edge.
class PermissionItemView final : public QWidget {
    Q_OBJECT

public:
    explicit PermissionItemView(QWidget* parent = nullptr);

    void configure(const PermissionItemViewModel& item);
    // Held weakly.
    template<class Delegate>
    void setDelegate(Delegate* delegate) { m_delegate.set(delegate); }

    const QString& id() const { return m_id; }
    QLabel* titleLabel() const { return m_titleLabel; }
    QLabel* statusDescriptionLabel() const { return m_statusDescriptionLabel; }
    PermissionCircleView* statusCircleView() const { return m_statusCircleView; }
    QPushButton* permissionsButton() const { return m_permissionsButton; }

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void permissionsButtonPressed();
    void layOut();

    QString m_id;
    WeakDelegate<PermissionControlDelegate> m_delegate;
    QLabel* m_titleLabel;
    QLabel* m_statusDescriptionLabel;
    PermissionCircleView* m_statusCircleView;
    QPushButton* m_permissionsButton;
};

} // namespace orvel
