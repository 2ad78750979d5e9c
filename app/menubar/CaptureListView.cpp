#include "app/menubar/CaptureListView.h"

#include <QApplication>
#include <QCursor>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>

namespace orvel {

CaptureListView::CaptureListView(CaptureListModel& model, QWidget* parent)
    : CollectionView(parent), m_model(model), m_delegate(model)
{
    setObjectName(QStringLiteral("captureList"));
    setModel(&m_model);
    setItemDelegate(&m_delegate);
    setViewMode(QListView::ListMode);
    setFlow(QListView::LeftToRight);
    setWrapping(true);
    setResizeMode(QListView::Adjust);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    setFrameShape(QFrame::NoFrame);
    verticalScrollBar()->setSingleStep(20);
    // The list is part of the popover: it shows the popover's own background
    // wherever no cell is, in every palette.
    setBackgroundRole(QPalette::Window);
    viewport()->setBackgroundRole(QPalette::Window);

    m_rotationTimer.setInterval(33);
    connect(&m_rotationTimer, &QTimer::timeout, this, [this] {
        const QList<int> rows = m_model.rotatingRows();
        for (int row : rows)
            viewport()->update(visualRect(m_model.index(row)));
        if (rows.isEmpty())
            m_rotationTimer.stop();
    });
    connect(&m_model, &QAbstractItemModel::dataChanged, this, &CaptureListView::updateRotation);
    m_dropTimer.setSingleShot(true);
    m_dropTimer.setInterval(200);
    connect(&m_dropTimer, &QTimer::timeout, this, &CaptureListView::dropFarCells);
}

QRect CaptureListView::cellRect(int row) const
{
    return MenuBarItemDelegate::cellRect(visualRect(m_model.index(row)), row);
}

MenuBarItemCell* CaptureListView::filledCell(int row) const
{
    return m_model.filledCell(m_model.fileURLs().value(row));
}

std::optional<int> CaptureListView::rowAt(const QPoint& point) const
{
    const QModelIndex index = indexAt(point);
    if (!index.isValid() || !cellRect(index.row()).contains(point))
        return std::nullopt;
    return index.row();
}

std::optional<int> CaptureListView::hoveredRow() const
{
    const QPoint point = viewport()->mapFromGlobal(QCursor::pos());
    if (!viewport()->rect().contains(point))
        return std::nullopt;
    return rowAt(point);
}

void CaptureListView::updateRotation()
{
    if (m_model.hasRotatingCell()) {
        if (!m_rotationTimer.isActive())
            m_rotationTimer.start();
    } else {
        m_rotationTimer.stop();
    }
}

int CaptureListView::layoutWidth() const
{
    // The list view lays its rows out as if its scroll bar showed whenever it
    // may show, whether it shows now or not. Cells sized to the viewport of
    // the moment would fit two to a row only while the scroll bar shows, and
    // the row would break in one column while it does not.
    const int scrollBarExtent = style()->pixelMetric(QStyle::PM_ScrollView_ScrollBarOverlap, nullptr, verticalScrollBar())
        ? 0
        : style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, verticalScrollBar());
    return maximumViewportSize().width() - scrollBarExtent;
}

void CaptureListView::updateItemSize()
{
    const QSize itemSize = MenuBarItemDelegate::itemSize(layoutWidth());
    if (m_delegate.sizeHint({}, {}) == itemSize)
        return;
    m_delegate.setItemSize(itemSize);
    scheduleDelayedItemsLayout();
}

bool CaptureListView::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::Resize)
        updateItemSize();
    return CollectionView::viewportEvent(event);
}

void CaptureListView::changeEvent(QEvent* event)
{
    CollectionView::changeEvent(event);
    if (event->type() == QEvent::StyleChange)
        updateItemSize();
}

CaptureListView::Part CaptureListView::partAt(int row, const QPoint& point) const
{
    const MenuBarItemDelegate::Layout parts = MenuBarItemDelegate::layout(cellRect(row));
    const MenuBarItemCell* cell = filledCell(row);
    if (cell && cell->isActionButtonVisible() && parts.actionButton.contains(point))
        return Part::actionButton;
    if (parts.shareButton.contains(point))
        return Part::shareButton;
    if (parts.thumbnail.contains(point))
        return Part::thumbnail;
    return Part::none;
}

void CaptureListView::mousePressEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    const std::optional<int> row = rowAt(point);
    if (!row || event->button() != Qt::LeftButton) {
        // The background and right clicks: the collection view's own rules.
        CollectionView::mousePressEvent(event);
        return;
    }
    m_pressedRow = row;
    m_pressedPart = partAt(*row, point);
    m_pressPosition = point;
    event->accept();
}

void CaptureListView::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    const std::optional<int> row = rowAt(point);
    setHoveredActionButton(row && partAt(*row, point) == Part::actionButton ? row : std::nullopt);

    if (m_pressedRow && m_pressedPart == Part::thumbnail && (event->buttons() & Qt::LeftButton)
        && (point - m_pressPosition).manhattanLength() >= QApplication::startDragDistance()) {
        const int dragged = *m_pressedRow;
        m_pressedRow.reset();
        startDragging(dragged);
    }
    event->accept();
}

void CaptureListView::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    const std::optional<int> pressed = std::exchange(m_pressedRow, std::nullopt);
    if (event->button() != Qt::LeftButton || !pressed || rowAt(point) != pressed
        || partAt(*pressed, point) != m_pressedPart) {
        CollectionView::mouseReleaseEvent(event);
        return;
    }
    switch (m_pressedPart) {
    case Part::thumbnail:
        emit cellClicked(*pressed, event->modifiers());
        break;
    case Part::actionButton:
        emit actionButtonPressed(*pressed);
        break;
    case Part::shareButton:
        emit shareButtonPressed(*pressed, MenuBarItemDelegate::layout(cellRect(*pressed)).shareButton);
        break;
    case Part::none:
        break;
    }
    event->accept();
}

void CaptureListView::leaveEvent(QEvent* event)
{
    setHoveredActionButton(std::nullopt);
    CollectionView::leaveEvent(event);
}

void CaptureListView::setHoveredActionButton(std::optional<int> row)
{
    if (row == m_hoveredActionButton)
        return;
    if (m_hoveredActionButton) {
        if (MenuBarItemCell* cell = filledCell(*m_hoveredActionButton))
            cell->actionButtonMouseExited();
    }
    m_hoveredActionButton = row;
    if (row) {
        if (MenuBarItemCell* cell = filledCell(*row))
            cell->actionButtonMouseEntered();
    }
}

void CaptureListView::startDragging(int row)
{
    QMimeData* content = m_model.mimeData({m_model.index(row)});
    if (!content)
        return;
    auto* drag = new QDrag(this);
    drag->setMimeData(content);
    if (const MenuBarItemCell* cell = filledCell(row); cell && !cell->thumbnail().isNull())
        drag->setPixmap(cell->thumbnail().scaled(96, 96, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    // A move would take the file out of the library.
    drag->exec(Qt::CopyAction, Qt::CopyAction);
}

void CaptureListView::wheelEvent(QWheelEvent* event)
{
    if (m_disableScroll) {
        event->ignore();
        return;
    }
    CollectionView::wheelEvent(event);
}

void CaptureListView::keyPressEvent(QKeyEvent* event)
{
    event->ignore();
}

void CaptureListView::scrollContentsBy(int dx, int dy)
{
    CollectionView::scrollContentsBy(dx, dy);
    m_dropTimer.start();
}

void CaptureListView::rowsInserted(const QModelIndex& parent, int start, int end)
{
    CollectionView::rowsInserted(parent, start, end);
    m_dropTimer.start();
}

void CaptureListView::reset()
{
    m_hoveredActionButton.reset();
    m_pressedRow.reset();
    CollectionView::reset();
    updateRotation();
}

void CaptureListView::dropFarCells()
{
    // Lines of two cells each, counted from the scroll position.
    const int lineHeight = m_delegate.sizeHint({}, {}).height();
    const int firstLine = verticalScrollBar()->value() / lineHeight;
    const int visibleLines = viewport()->height() / lineHeight + 2;
    m_model.dropCellsOutside((firstLine - keptRowsOutOfSight) * 2, (firstLine + visibleLines + keptRowsOutOfSight) * 2);
}

} // namespace orvel
