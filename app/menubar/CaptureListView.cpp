#include "app/menubar/CaptureListView.h"

#include "OrvelUI/dragging/DragOutlivingSource.h"

#include <QApplication>
#include <QCursor>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QScrollBar>

#include <algorithm>

namespace orvel {

namespace {

// The list's scroll bar lies over the margin at the list's right edge instead
// of taking room of its own: the lines keep their width and place whether it
// shows or not, and the margins at both edges stay equal.
class MarginScrollBarStyle final : public QProxyStyle {
public:
    explicit MarginScrollBarStyle(QObject* owner) { setParent(owner); }

    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        if (metric == PM_ScrollBarExtent || metric == PM_ScrollView_ScrollBarOverlap)
            return MenuBarItemDelegate::spacing - 1;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

} // namespace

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
    // The list lays its lines out by its own style's metrics and places the
    // scroll bar by the bar's: both read the same.
    auto* scrollBarStyle = new MarginScrollBarStyle(this);
    setStyle(scrollBarStyle);
    verticalScrollBar()->setStyle(scrollBarStyle);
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
    m_restTimer.setSingleShot(true);
    m_restTimer.setInterval(restTime);
    connect(&m_restTimer, &QTimer::timeout, this, &CaptureListView::noteCellsSeenAtRest);
}

QRect CaptureListView::cellRect(int row) const
{
    return m_delegate.cellRect(visualRect(m_model.index(row)), row);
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

void CaptureListView::updateItemSize()
{
    // The scroll bar lies over the viewport, so the lines are as wide as the
    // viewport can be, whether the bar shows now or not.
    const int width = maximumViewportSize().width();
    if (m_delegate.listWidth() == width)
        return;
    m_delegate.setListWidth(width);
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
    clearKeyboardRow();
    m_pressedRow = row;
    m_pressedPart = partAt(*row, point);
    m_pressPosition = point;
    // A press is where the pointer is, also when no move came since the list
    // was filled anew: the button pressed shows, and sends, its hover form.
    setHoveredActionButton(m_pressedPart == Part::actionButton ? row : std::nullopt);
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
    if (row == m_hoveredActionButton) {
        // The cell under the pointer may have been filled anew meanwhile.
        MenuBarItemCell* cell = row ? filledCell(*row) : nullptr;
        if (cell && !cell->isActionButtonHovered())
            cell->actionButtonMouseEntered();
        return;
    }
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
    // A move would take the file out of the library. The receiver may ask
    // for the file after the list has gone.
    execDragOutlivingSource(drag, Qt::CopyAction, Qt::CopyAction);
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

bool CaptureListView::moveKeyboardRow(int key)
{
    const int count = m_model.rowCount();
    const int columns = MenuBarItemDelegate::columns;
    const int lineHeight = qMax(1, m_delegate.sizeHint({}, {}).height());
    const int page = qMax(1, viewport()->height() / lineHeight) * columns;
    const int row = m_keyboardRow.value_or(-1);
    int next = row;
    switch (key) {
    case Qt::Key_Left:
        next = row - 1;
        break;
    case Qt::Key_Right:
        next = row + 1;
        break;
    case Qt::Key_Up:
        next = row - columns;
        break;
    case Qt::Key_Down:
        next = row + columns;
        break;
    case Qt::Key_PageUp:
        next = row - page;
        break;
    case Qt::Key_PageDown:
        next = row + page;
        break;
    case Qt::Key_Home:
        next = 0;
        break;
    case Qt::Key_End:
        next = count - 1;
        break;
    default:
        return false;
    }
    if (count == 0)
        return true;
    // The keyboard comes onto the list at its first cell, whichever way it moves.
    setKeyboardRow(m_keyboardRow ? std::clamp(next, 0, count - 1) : 0);
    scrollTo(m_model.index(*m_keyboardRow));
    return true;
}

void CaptureListView::clearKeyboardRow()
{
    setKeyboardRow(std::nullopt);
}

void CaptureListView::setKeyboardRow(std::optional<int> row)
{
    if (row == m_keyboardRow)
        return;
    m_keyboardRow = row;
    viewport()->update();
    emit keyboardRowChanged();
}

void CaptureListView::paintEvent(QPaintEvent* event)
{
    CollectionView::paintEvent(event);
    // The cells painted now are seen once the list rests; a scroll postpones it.
    if (!m_restTimer.isActive())
        m_restTimer.start();
    if (!m_keyboardRow)
        return;
    // Around the thumbnail, in the gap between the cells, so that it shows on
    // any picture.
    const QRect thumbnail = MenuBarItemDelegate::layout(cellRect(*m_keyboardRow)).thumbnail;
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(palette().color(QPalette::Highlight), keyboardRingWidth));
    painter.setBrush(Qt::NoBrush);
    const qreal outset = keyboardRingWidth / 2 + 1;
    const qreal radius = MenuBarItemDelegate::thumbnailRadius + outset;
    painter.drawRoundedRect(QRectF(thumbnail).adjusted(-outset, -outset, outset, outset), radius, radius);
}

void CaptureListView::scrollContentsBy(int dx, int dy)
{
    CollectionView::scrollContentsBy(dx, dy);
    m_restTimer.start();
    // At once, not when the scrolling pauses: a long scroll would otherwise
    // fill, and make thumbnails for, every cell it passes.
    dropFarCells();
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
    // A reload after a deletion or a search keeps the keyboard where it was,
    // on whatever capture stands there now.
    const int count = m_model.rowCount();
    const bool hadKeyboardRow = m_keyboardRow.has_value();
    if (m_keyboardRow)
        m_keyboardRow = count > 0 ? std::optional(std::min(*m_keyboardRow, count - 1)) : std::nullopt;
    CollectionView::reset();
    updateRotation();
    if (m_keyboardRow || hadKeyboardRow)
        emit keyboardRowChanged();
}

std::pair<int, int> CaptureListView::rowsInSight() const
{
    // Lines of two cells each, counted from the scroll position.
    const int lineHeight = m_delegate.sizeHint({}, {}).height();
    const int firstLine = verticalScrollBar()->value() / lineHeight;
    const int visibleLines = viewport()->height() / lineHeight + 2;
    const int columns = MenuBarItemDelegate::columns;
    return {firstLine * columns, (firstLine + visibleLines) * columns - 1};
}

void CaptureListView::dropFarCells()
{
    const auto [first, last] = rowsInSight();
    const int keptRows = keptRowsOutOfSight * MenuBarItemDelegate::columns;
    m_model.dropLoadingCellsOutside(first, last);
    m_model.dropCellsOutside(first - keptRows, last + keptRows);
}

void CaptureListView::noteCellsSeenAtRest()
{
    if (!isVisible())
        return;
    const auto [first, last] = rowsInSight();
    for (int row = first; row <= last; ++row) {
        if (MenuBarItemCell* cell = filledCell(row))
            cell->noteSeenAtRest();
    }
}

} // namespace orvel
