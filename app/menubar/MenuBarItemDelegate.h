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
    // The list's columns; a cell's row number says which it stands in.
    static constexpr int columns = 2;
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
    // The item size for a list of that width.
    static QSize itemSize(int listWidth);

    explicit MenuBarItemDelegate(CaptureListModel& model, QObject* parent = nullptr);

    // The width the list lays its lines out in; it sets the item size.
    void setListWidth(int width);
    int listWidth() const { return m_listWidth; }
    // The list gives each of its two columns about half its width: the cell
    // takes its place in that half, 9 from the list's edges and 9 or 10 from
    // its neighbour, 9 below the row above.
    QRect cellRect(const QRect& itemRect, int row) const;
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
    int m_listWidth = 350;
    QSize m_itemSize = itemSize(m_listWidth);
    QElapsedTimer m_clock;
    mutable QHash<QString, QIcon> m_images;
};

} // namespace orvel
