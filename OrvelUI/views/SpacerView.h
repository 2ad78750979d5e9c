#pragma once

#include <QWidget>

#include <optional>

namespace orvel {

// An empty widget of a fixed size in the dimensions it is given; a missing
// dimension (-1 in intrinsicSize()) is left to the layout.
class SpacerView : public QWidget
{
    Q_OBJECT

public:
    SpacerView(std::optional<int> width, std::optional<int> height, QWidget* parent = nullptr);
    explicit SpacerView(QSize size, QWidget* parent = nullptr);

    QSize intrinsicSize() const { return m_intrinsicSize; }
    QSize sizeHint() const override;

private:
    const QSize m_intrinsicSize;
};

} // namespace orvel
