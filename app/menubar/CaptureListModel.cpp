/*
 * Maps rows to file URLs and keeps the filled cells in a hash by URL. A reload sets the rows and
 * empties the cells; cell() fills one on demand and then hooks its change callback to dataChanged;
 * the drop methods remove cells again. Dropping a cell unhooks the callback before resetting the
 * cell, so that the reset sends no repaint signal through it.
 */
#include "app/menubar/CaptureListModel.h"

#include <QFileInfo>
#include <QMimeData>

namespace orvel {

CaptureListModel::CaptureListModel(QObject* parent) : QAbstractListModel(parent) {}

CaptureListModel::~CaptureListModel()
{
    // The callbacks hold a plain pointer to this model, so they must not outlive it.
    clearCells();
}

void CaptureListModel::reload(const QList<QUrl>& fileURLs)
{
    beginResetModel();
    clearCells();
    m_fileURLs = fileURLs;
    m_rows.clear();
    m_rows.reserve(fileURLs.size());
    // For a URL listed twice the later position wins: in a, b, a the file a maps to row 2.
    for (int position = 0; position < fileURLs.size(); ++position)
        m_rows.insert(fileURLs.at(position), position);
    endResetModel();
}

std::optional<int> CaptureListModel::row(const QUrl& fileURL) const
{
    const auto found = m_rows.constFind(fileURL);
    if (found == m_rows.constEnd())
        return std::nullopt;
    return *found;
}

// The returned pointer doesn't keep the cell alive; a reload or a drop may end it.
MenuBarItemCell* CaptureListModel::cell(int row)
{
    if (row < 0 || row >= m_fileURLs.size())
        return nullptr;
    const QUrl& url = m_fileURLs.at(row);
    if (const std::shared_ptr<MenuBarItemCell>& filled = m_cells.value(url))
        return filled.get();
    auto cell = std::make_shared<MenuBarItemCell>();
    // Stored before the filling, so filledCell already finds it while the filler runs.
    m_cells.insert(url, cell);
    if (m_filler)
        m_filler(row, *cell);
    // Changes after the filling repaint the row the file has then.
    cell->changed = [this, url] {
        if (const std::optional<int> position = this->row(url))
            emit dataChanged(index(*position), index(*position));
    };
    return cell.get();
}

MenuBarItemCell* CaptureListModel::filledCell(const QUrl& fileURL) const
{
    return m_cells.value(fileURL).get();
}

// Both ends are kept: with 10 and 20, rows 9 and 21 lose their cells, 10 and 20 don't.
void CaptureListModel::dropCellsOutside(int first, int last)
{
    dropCellsWhere([first, last](int row, const MenuBarItemCell&) { return row < first || row > last; });
}

void CaptureListModel::dropLoadingCellsOutside(int first, int last)
{
    dropCellsWhere([first, last](int row, const MenuBarItemCell& cell) {
        return cell.isLoadingThumbnail() && (row < first || row > last);
    });
}

void CaptureListModel::dropLoadingCells()
{
    dropCellsWhere([](int, const MenuBarItemCell& cell) { return cell.isLoadingThumbnail(); });
}

void CaptureListModel::dropCellsWhere(const std::function<bool(int row, const MenuBarItemCell& cell)>& dropped)
{
    for (auto cell = m_cells.begin(); cell != m_cells.end();) {
        const std::optional<int> position = row(cell.key());
        // A cell whose file no longer has a row goes without asking the predicate.
        if (!position || dropped(*position, **cell)) {
            (*cell)->changed = {};
            (*cell)->prepareForReuse();
            cell = m_cells.erase(cell);
        } else {
            ++cell;
        }
    }
}

bool CaptureListModel::hasRotatingCell() const
{
    return std::any_of(m_cells.cbegin(), m_cells.cend(), [](const auto& cell) { return cell->isRotating(); });
}

// The rows come in hash order, not sorted.
QList<int> CaptureListModel::rotatingRows() const
{
    QList<int> rows;
    for (auto cell = m_cells.cbegin(); cell != m_cells.cend(); ++cell) {
        if ((*cell)->isRotating()) {
            if (const std::optional<int> position = row(cell.key()))
                rows.append(*position);
        }
    }
    return rows;
}

void CaptureListModel::clearCells()
{
    for (const std::shared_ptr<MenuBarItemCell>& cell : std::as_const(m_cells)) {
        cell->changed = {};
        cell->prepareForReuse();
    }
    m_cells.clear();
}

int CaptureListModel::rowCount(const QModelIndex& parent) const
{
    // The list is flat: rows have no children, so a valid parent gets 0.
    return parent.isValid() ? 0 : int(m_fileURLs.size());
}

QVariant CaptureListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_fileURLs.size())
        return {};
    const QUrl& url = m_fileURLs.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        // The file name also serves screen readers, through the accessible text role.
        return QFileInfo(url.toLocalFile()).fileName();
    case FileURLRole:
        return url;
    default:
        return {};
    }
}

Qt::ItemFlags CaptureListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Without the selectable flag, Qt views don't select the row; it can still be dragged.
    return Qt::ItemIsEnabled | Qt::ItemIsDragEnabled;
}

QStringList CaptureListModel::mimeTypes() const
{
    // Names the formats offered; the data itself comes from the drag callback.
    return {QStringLiteral("text/uri-list"), QStringLiteral("x-special/gnome-copied-files")};
}

QMimeData* CaptureListModel::mimeData(const QModelIndexList& indexes) const
{
    // A drag starts from the one cell under the pointer.
    if (indexes.isEmpty() || !m_dragData)
        return nullptr;
    const QModelIndex& dragged = indexes.constFirst();
    if (!dragged.isValid() || dragged.row() >= m_fileURLs.size())
        return nullptr;
    return m_dragData(m_fileURLs.at(dragged.row()));
}

} // namespace orvel
