#pragma once

#include "app/menubar/CaptureListModel.h"

#include <QElapsedTimer>
#include <QHash>
#include <QIcon>
#include <QStyledItemDelegate>

namespace orvel {

// Paints the cells of the capture list: the thumbnail with rounded corners
// and a shaded lower edge, the action button (spinning while it uploads),
// the share button, the duration badge, the selection checkmark, and the date
// and progress lines under the thumbnail.
class MenuBarItemDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    static constexpr int cellHeight = 184;
    // Around the cells and between them.
    static constexpr int spacing = 9;
    static constexpr int labelsHeight = 28;
    static constexpr int buttonSide = 27;
    static constexpr int checkmarkSide = 25;
    static constexpr int thumbnailRadius = 12;
    static constexpr int shadowRadius = 23;
    // One turn of the upload icon.
    static constexpr int rotationPeriodMs = 2000;

    // Where the parts of a cell go in its rectangle.
    struct Layout {
        QRect thumbnail;
        QRect actionButton;
        QRect shareButton;
        QRect checkmark;
        QRect durationBadge;
        QRect labels;
    };
    static Layout layout(const QRect& cellRect);
    // The list gives each of its two columns half its width: the cell takes
    // its place in that half, 9 from the list's edges and about 9 from its
    // neighbour, 9 below the row above.
    static QRect cellRect(const QRect& itemRect, int row);
    // The item size for a list of that width.
    static QSize itemSize(int listWidth);

    explicit MenuBarItemDelegate(CaptureListModel& model, QObject* parent = nullptr);

    void setItemSize(const QSize& size) { m_itemSize = size; }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The clockwise angle of the spinning upload icon now, in degrees.
    qreal rotationAngle() const;

private:
    void paintThumbnail(QPainter& painter, const QRect& rect, const QPixmap& thumbnail) const;
    void paintActionButton(QPainter& painter, const QRect& rect, const MenuBarItemCell& cell) const;
    void paintBadge(QPainter& painter, const QRect& rect, const QString& text) const;
    void paintLabels(QPainter& painter, const QRect& rect, const MenuBarItemCell& cell) const;
    const QIcon& image(const QString& name) const;

    CaptureListModel& m_model;
    QSize m_itemSize = itemSize(350);
    QElapsedTimer m_clock;
    mutable QHash<QString, QIcon> m_images;
};

} // namespace orvel
