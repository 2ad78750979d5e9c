/*
 * Turns a list item's rectangle into the place of its cell and draws that cell's current state
 * there. The list width comes first: it fixes the item size that sizeHint reports and the margins
 * that cellRect measures. paint then takes the row's cell from the model, splits the cell's
 * rectangle into parts with layout, and draws them from back to front, so that the buttons lie
 * over the thumbnail's shade. The delegate keeps nothing per cell, only an icon cache and one
 * clock for the spinning.
 */
#include "app/menubar/MenuBarItemDelegate.h"

#include "app/menubar/MenuBarImages.h"

#include "OrvelUI/images/ImageTint.h"

#include <QApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace orvel {

namespace {

const QColor labelColor(142, 142, 142);
const QColor emptyThumbnailColor(43, 43, 46);

QFont labelFont()
{
    // Asked for at each call, so a changed menu font shows at the next paint.
    QFont font = QApplication::font("QMenu");
    font.setPixelSize(11);
    return font;
}

} // namespace

QSize MenuBarItemDelegate::itemSize(int listWidth)
{
    // Two pixels spare: the list wraps a row that fills its width exactly.
    return {qMax((listWidth - 2) / columns, 2 * spacing), spacing + cellHeight};
}

void MenuBarItemDelegate::setListWidth(int width)
{
    // Both are set together because cellRect combines them: the width gives the margins, the item
    // size tells where the second column's line starts. The view isn't told here; it gets the new
    // size when it next asks sizeHint.
    m_listWidth = width;
    m_itemSize = itemSize(width);
}

QRect MenuBarItemDelegate::cellRect(const QRect& itemRect, int row) const
{
    // Measured from the list's edges, not from the items: the items leave a
    // pixel or two spare at the right, which would widen the right margin.
    const int width = qMax(1, (m_listWidth - (columns + 1) * spacing) / columns);
    // In a list 350 wide, items are 174 wide and cells (350 - 27) / 2 = 161. Row 0's cell covers 9
    // to 169. Row 1's item starts at 174, so its line starts at 0 and its cell at 350 - 9 - 161 =
    // 180, which leaves 10 between the two and 9 at the right.
    const int lineLeft = row % columns == 0 ? itemRect.left() : itemRect.left() - m_itemSize.width();
    const int left = row % columns == 0 ? lineLeft + spacing : lineLeft + m_listWidth - spacing - width;
    return {left, itemRect.top() + spacing, width, cellHeight};
}

MenuBarItemDelegate::Layout MenuBarItemDelegate::layout(const QRect& itemRect)
{
    Layout parts;
    parts.thumbnail = QRect(itemRect.topLeft(), QSize(itemRect.width(), itemRect.height() - labelsHeight));
    // bottom() and right() name the last pixel inside a QRect, hence the + 1 corrections here. In
    // a cell 184 high the thumbnail takes rows 0 to 155 and the buttons rows 124 to 150.
    const int buttonsBottom = parts.thumbnail.bottom() - 5;
    parts.actionButton = QRect(parts.thumbnail.left() + 3, buttonsBottom - buttonSide + 1, buttonSide, buttonSide);
    parts.shareButton = QRect(parts.thumbnail.right() - buttonSide + 1, parts.actionButton.top(), buttonSide, buttonSide);
    parts.checkmark = QRect(0, 0, checkmarkSide, checkmarkSide);
    parts.checkmark.moveCenter(QPoint(parts.thumbnail.center().x(), parts.actionButton.center().y()));
    parts.durationBadge = QRect(itemRect.right() - 2 - 50 + 1, itemRect.top() + 2, 50, 20);
    // The lines may run 10 points beyond the cell on each side.
    parts.labels = QRect(itemRect.left() - 10, parts.thumbnail.bottom() + 1, itemRect.width() + 20, labelsHeight);
    return parts;
}

MenuBarItemDelegate::MenuBarItemDelegate(CaptureListModel& model, QObject* parent)
    : QStyledItemDelegate(parent), m_model(model)
{
    // One clock serves all cells, so icons that spin at the same time stay in step.
    m_clock.start();
}

QSize MenuBarItemDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    return m_itemSize;
}

qreal MenuBarItemDelegate::rotationAngle() const
{
    // The remainder is taken before the division: 2500 ms leaves 500 of 2000, which is 90 degrees.
    // Nothing here schedules a repaint, so the icon turns only as often as the view paints it.
    return 360.0 * qreal(m_clock.elapsed() % rotationPeriodMs) / rotationPeriodMs;
}

const QIcon& MenuBarItemDelegate::image(const QString& name) const
{
    // Each picture is loaded at its first use and kept. The reference points into the hash, where
    // a later insertion may move the entries, so use it before asking for another picture.
    auto found = m_images.find(name);
    if (found == m_images.end())
        found = m_images.insert(name, menuBarImage(name));
    return *found;
}

void MenuBarItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    MenuBarItemCell* cell = m_model.cell(index.row());
    if (!cell)
        return;
    const Layout parts = layout(cellRect(option.rect, index.row()));
    // The helpers change opacity, font and pen; the restore at the end gives the view its painter
    // back as it was. The early return stands before this save, so the two stay paired.
    painter->save();
    painter->setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);

    paintThumbnail(*painter, parts.thumbnail, cell->thumbnail());
    if (cell->isActionButtonVisible())
        paintActionButton(*painter, parts.actionButton, *cell);
    // The share icon is white: a soft shadow keeps it readable on light pictures.
    const QPixmap share = image(QStringLiteral("menu_bar_item_share")).pixmap(QSize(20, 20), painter->device()->devicePixelRatioF());
    // The centre of a 27-pixel button is pixel 13, so the 20-pixel icon covers pixels 4 to 23.
    const QRect shareIcon = QRect(QPoint(), QSize(20, 20)).translated(parts.shareButton.center() - QPoint(9, 9));
    painter->setOpacity(0.5);
    painter->drawPixmap(shareIcon.translated(0, 2), tint(share, Qt::black));
    painter->setOpacity(1.0);
    painter->drawPixmap(shareIcon, share);
    if (cell->durationText())
        paintBadge(*painter, parts.durationBadge, *cell->durationText());
    if (cell->isSelected())
        image(QStringLiteral("selected_checkmark")).paint(painter, parts.checkmark);
    paintLabels(*painter, parts.labels, *cell);
    painter->restore();
}

void MenuBarItemDelegate::paintThumbnail(QPainter& painter, const QRect& rect, const QPixmap& thumbnail) const
{
    QPainterPath rounded;
    rounded.addRoundedRect(QRectF(rect), thumbnailRadius, thumbnailRadius);
    painter.save();
    // The clip rounds the background, the picture and the shade alike, so none of them needs
    // corners of its own.
    painter.setClipPath(rounded);
    painter.fillRect(rect, emptyThumbnailColor);
    if (!thumbnail.isNull()) {
        // The whole capture, as large as fits, centred on the tile's background.
        // Its place is rounded to whole device pixels: a thumbnail made at the
        // fitted size is then painted pixel for pixel, not resampled.
        const qreal pixelRatio = painter.device()->devicePixelRatioF();
        const QSizeF fitted = thumbnail.deviceIndependentSize().scaled(QSizeF(rect.size()), Qt::KeepAspectRatio);
        // A 1600 by 900 thumbnail in a 161 by 156 tile fits at 161 by 90.56 points; at a pixel
        // ratio of 2 that becomes 322 by 181 device pixels. The division by the ratio below turns
        // them back into points.
        const QSizeF pixels(std::round(fitted.width() * pixelRatio), std::round(fitted.height() * pixelRatio));
        const QPointF centre = QRectF(rect).center() * pixelRatio;
        const QPointF topLeft(std::round(centre.x() - pixels.width() / 2), std::round(centre.y() - pixels.height() / 2));
        painter.drawPixmap(QRectF(topLeft / pixelRatio, pixels / pixelRatio), thumbnail, QRectF(thumbnail.rect()));
    }
    // The shaded lower edge, where the buttons sit.
    const QRectF shade(rect.left(), rect.bottom() + 1 - 2 * shadowRadius, rect.width(), 2 * shadowRadius);
    QLinearGradient gradient(shade.topLeft(), shade.bottomLeft());
    gradient.setColorAt(0, QColor(0, 0, 0, 0));
    gradient.setColorAt(1, QColor(0, 0, 0, 150));
    painter.fillRect(shade, gradient);
    painter.restore();
}

void MenuBarItemDelegate::paintActionButton(QPainter& painter, const QRect& rect, const MenuBarItemCell& cell) const
{
    painter.save();
    if (!cell.isActionButtonEnabled())
        painter.setOpacity(disabledButtonOpacity);
    if (cell.isRotating()) {
        // Rotation is about the painter's origin, so the origin moves to the button's centre and
        // back. The QRectF centre is the exact 13.5; QRect's whole-pixel 13 would make the icon
        // wobble.
        painter.translate(QRectF(rect).center());
        painter.rotate(rotationAngle());
        painter.translate(-QRectF(rect).center());
    }
    image(cell.actionButtonImage()).paint(&painter, rect);
    painter.restore();
}

void MenuBarItemDelegate::paintBadge(QPainter& painter, const QRect& rect, const QString& text) const
{
    QPainterPath badge;
    badge.addRoundedRect(QRectF(rect), 8, 8);
    painter.fillPath(badge, QColor(0, 0, 0, 128));
    QFont font = QApplication::font();
    font.setPixelSize(10);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(rect, Qt::AlignCenter, text);
}

void MenuBarItemDelegate::paintLabels(QPainter& painter, const QRect& rect, const MenuBarItemCell& cell) const
{
    painter.setFont(labelFont());
    painter.setPen(labelColor);
    const QFontMetrics metrics(painter.font());
    const std::optional<QString>& progress = cell.progressText();
    const int lines = progress ? 2 : 1;
    QRect line(rect.left(), rect.center().y() - lines * metrics.height() / 2, rect.width(), metrics.height());
    painter.drawText(line, Qt::AlignCenter, metrics.elidedText(cell.dateText(), Qt::ElideRight, line.width()));
    if (progress) {
        line.translate(0, metrics.height());
        painter.drawText(line, Qt::AlignCenter, metrics.elidedText(*progress, Qt::ElideRight, line.width()));
    }
}

} // namespace orvel
