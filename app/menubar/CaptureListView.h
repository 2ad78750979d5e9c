#pragma once

#include "app/menubar/CaptureListModel.h"
#include "app/menubar/MenuBarItemDelegate.h"

#include "OrvelUI/views/CollectionView.h"

#include <QPersistentModelIndex>
#include <QTimer>

#include <chrono>
#include <utility>

namespace orvel {

// The two-column list of captures. The view has no selection of its own:
// the cells report clicks, presses of their buttons and the pointer over
// their action button, and a press-and-move on a thumbnail drags the capture
// out as a file (a copy, never a move). Keys go on to the window around it,
// which moves the keyboard's cell, ringed in the highlight colour, with them.
class CaptureListView : public CollectionView {
    Q_OBJECT

public:
    // Cells further than this many lines out of sight are dropped; cells out
    // of sight whose thumbnail is still being made are dropped at once, so
    // that a fast scroll leaves no thumbnails to make for cells it passed.
    static constexpr int keptRowsOutOfSight = 24;
    // The list is at rest once it has not scrolled for this long; the cells
    // then in sight are told they were seen.
    static constexpr std::chrono::milliseconds restTime{200};
    static constexpr qreal keyboardRingWidth = 3;

    CaptureListView(CaptureListModel& model, QWidget* parent = nullptr);

    CaptureListModel& listModel() { return m_model; }
    MenuBarItemDelegate& itemDelegate() { return m_delegate; }

    // Where the row's cell is, in viewport coordinates.
    QRect cellRect(int row) const;
    // The row of the cell under the point (viewport coordinates), if any.
    std::optional<int> rowAt(const QPoint& point) const;
    // The row under the mouse pointer, wherever it is.
    std::optional<int> hoveredRow() const;

    // While set, the wheel does not scroll the list (an empty list).
    void setDisableScroll(bool disable) { m_disableScroll = disable; }
    bool disableScroll() const { return m_disableScroll; }

    // Starts or stops repainting the spinning cells, as cells need.
    void updateRotation();

    // The cell the keyboard is on, which the list's commands take for the
    // one under the pointer until a click on the list or the next opening.
    std::optional<int> keyboardRow() const { return m_keyboardRow; }
    // Moves the keyboard's cell by an arrow, Home, End, Page Up or Page Down,
    // the first press onto the first cell, and brings it into sight; false
    // for any other key.
    bool moveKeyboardRow(int key);
    void clearKeyboardRow();

signals:
    // The keyboard's cell moved, or the capture it shows changed.
    void keyboardRowChanged();
    // A plain click on a thumbnail, with the click's modifiers.
    void cellClicked(int row, Qt::KeyboardModifiers modifiers);
    void actionButtonPressed(int row);
    void shareButtonPressed(int row, const QRect& buttonRect);

protected:
    bool viewportEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void rowsInserted(const QModelIndex& parent, int start, int end) override;
    void reset() override;

private:
    enum class Part { none, thumbnail, actionButton, shareButton };

    void updateItemSize();
    Part partAt(int row, const QPoint& point) const;
    void setHoveredActionButton(std::optional<int> row);
    void startDragging(int row);
    MenuBarItemCell* filledCell(int row) const;
    // The first and last rows of the lines in sight, partly or whole.
    std::pair<int, int> rowsInSight() const;
    // Drops the cells out of sight that the list no longer needs.
    void dropFarCells();
    // Tells the filled cells in sight that the list rests on them.
    void noteCellsSeenAtRest();
    void setKeyboardRow(std::optional<int> row);

    CaptureListModel& m_model;
    MenuBarItemDelegate m_delegate;
    std::optional<int> m_hoveredActionButton;
    std::optional<int> m_pressedRow;
    Part m_pressedPart = Part::none;
    QPoint m_pressPosition;
    std::optional<int> m_keyboardRow;
    bool m_disableScroll = false;
    QTimer m_rotationTimer;
    QTimer m_dropTimer;
    QTimer m_restTimer;
};

} // namespace orvel
