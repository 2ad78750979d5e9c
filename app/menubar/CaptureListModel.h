#pragma once

#include "app/menubar/MenuBarItemCell.h"

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QUrl>

#include <functional>
#include <memory>

namespace orvel {

// The rows of the capture list: one per visible capture, keyed by file URL.
// A row's cell is filled the first time it is asked for (when the row is
// painted) and dropped when the list is reloaded or the row is far out of
// sight, so a library of thousands of captures costs only the cells on
// screen. Main thread.
class CaptureListModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role { FileURLRole = Qt::UserRole + 1 };

    // Fills a new cell for the row.
    using CellFiller = std::function<void(int row, MenuBarItemCell& cell)>;
    // The drag data of a row's file, or none when it can't be dragged.
    using DragData = std::function<QMimeData*(const QUrl& fileURL)>;

    explicit CaptureListModel(QObject* parent = nullptr);
    ~CaptureListModel() override;

    void setCellFiller(CellFiller filler) { m_filler = std::move(filler); }
    void setDragData(DragData dragData) { m_dragData = std::move(dragData); }

    // Replaces the rows; every cell is filled again when next asked for.
    void reload(const QList<QUrl>& fileURLs);
    const QList<QUrl>& fileURLs() const { return m_fileURLs; }
    std::optional<int> row(const QUrl& fileURL) const;

    // The row's cell, filled now when it was not; none for a row outside the list.
    MenuBarItemCell* cell(int row);
    // The cell that shows the file, when one is filled.
    MenuBarItemCell* filledCell(const QUrl& fileURL) const;
    // Drops the cells of rows outside first..last.
    void dropCellsOutside(int first, int last);
    // Drops the cells of rows outside first..last whose thumbnail is still
    // being made, which cancels its making; each is filled again when next
    // asked for.
    void dropLoadingCellsOutside(int first, int last);
    // Drops every cell whose thumbnail is still being made.
    void dropLoadingCells();
    // Drops every cell; each is filled again when next asked for.
    void clearCells();
    int filledCellCount() const { return int(m_cells.size()); }
    // Whether a filled cell spins its upload icon.
    bool hasRotatingCell() const;
    QList<int> rotatingRows() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDragActions() const override { return Qt::CopyAction; }

private:
    void dropCellsWhere(const std::function<bool(int row, const MenuBarItemCell& cell)>& dropped);

    QList<QUrl> m_fileURLs;
    QHash<QUrl, int> m_rows;
    QHash<QUrl, std::shared_ptr<MenuBarItemCell>> m_cells;
    CellFiller m_filler;
    DragData m_dragData;
};

} // namespace orvel
