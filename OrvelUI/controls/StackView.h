#pragma once

#include <QList>
#include <QWidget>

class QBoxLayout;

namespace orvel {

// A row or column of widgets with fixed spacing and no margins.
class StackView : public QWidget
{
    Q_OBJECT

public:
    StackView(Qt::Orientation orientation, int spacing, const QList<QWidget*>& views, QWidget* parent = nullptr);

    static StackView* horizontal(int spacing, const QList<QWidget*>& views, QWidget* parent = nullptr);
    static StackView* vertical(int spacing, const QList<QWidget*>& views, QWidget* parent = nullptr);

    Qt::Orientation orientation() const;
    int spacing() const;

    void addArrangedSubview(QWidget* view);
    QList<QWidget*> arrangedSubviews() const;

private:
    QBoxLayout* m_layout;
};

} // namespace orvel
