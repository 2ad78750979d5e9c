#pragma once

#include <QLayout>

#include <memory>
#include <vector>

namespace orvel {

// A layout that places each of its widgets on its own against the parent's
// rectangle, so that several widgets may cover the same area. Each widget is
// pinned to some of the parent's edges at a margin:
// - pinned to both edges of an axis, it stretches between them;
// - pinned to one, it keeps its size hint and sits at that edge;
// - pinned to neither, it keeps its size hint and is centred on that axis.
// Qt::LeftEdge stands for the leading edge and Qt::RightEdge for the trailing
// one: in a right-to-left layout they swap sides.
class PinLayout : public QLayout
{
    Q_OBJECT

public:
    explicit PinLayout(QWidget* parent = nullptr);
    ~PinLayout() override;

    // Pins the widget; a widget already in the layout is pinned anew.
    void pin(QWidget* widget, Qt::Edges edges, int margin = 0);

    // QLayout: an item added this way is pinned to all four edges.
    void addItem(QLayoutItem* item) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override;

    QSize sizeHint() const override;
    QSize minimumSize() const override;
    Qt::Orientations expandingDirections() const override;
    void setGeometry(const QRect& rect) override;

private:
    struct Entry
    {
        std::unique_ptr<QLayoutItem> item;
        Qt::Edges edges;
        int margin;
    };

    QSize requiredSize(QSize (QLayoutItem::*itemSize)() const) const;

    std::vector<Entry> m_entries;
};

} // namespace orvel
