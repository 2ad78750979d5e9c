/*
 * Draws and lays out the bar of an editor window: a close button at the left, a drag handle at the
 * right, and in the middle either the editing buttons or a crop bar. Presses go to the delegate
 * and change nothing here. layOut() places everything and is run again after a resize, a change of
 * plates or a new crop bar. Each time it emits paintedRegionChanged, because paintedRegion() is
 * computed from the current geometry and visibility of the children.
 */
#include "app/editor/bar/ImageEditorBarView.h"

#include "app/controls/AppColors.h"
#include "app/core/settings/SettingsService.h"

#include "OrvelUI/appearance/Appearance.h"
#include "Platform/container/ServiceContainer.h"

#include <QGraphicsOpacityEffect>
#include <QLayout>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

#include <algorithm>

namespace orvel {

namespace {

constexpr qreal dragIconOpacity = 0.8;
const QColor groupBackground(128, 128, 128, 204);
constexpr int groupRadius = 10;
// The dark of the editor's round buttons, and how far a plate reaches past its picture.
const QColor plateColor(42, 42, 40);
// Used twice: plateRect() grows an icon's rectangle by it, and layOut() moves the icons inwards by
// it so that the plates stay inside the bar's left and right edges.
constexpr int plateInset = 4;

// The bar's picture of that name, every opaque pixel in the colour.
QPixmap tinted(const QString& name, const QColor& colour, qreal pixelRatio)
{
    const QSize side(ImageEditorBarView::buttonSide, ImageEditorBarView::buttonSide);
    QPixmap pixmap = QIcon(QStringLiteral(":/editor/bar/%1.svg").arg(name)).pixmap(side, pixelRatio);
    QPainter painter(&pixmap);
    // SourceIn keeps the picture's own transparency and replaces its colour, so soft edges stay
    // soft.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(pixmap.rect(), colour);
    return pixmap;
}

// The rounded grey plate the editing buttons stand on.
class CenteredControlsView final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // The radius is the same one paintedRegion() uses for this plate; change them together, or the
    // reported shape no longer matches the drawing.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(groupBackground);
        painter.drawRoundedRect(rect(), groupRadius, groupRadius);
    }
};

} // namespace

// The order matters: tintEnds() and layOut() use the close button and the handle's picture without
// a null check, so both must exist first. The editing group is optional, and layOut() tests for
// it.
ImageEditorBarView::ImageEditorBarView(QWidget* parent) : QWidget(parent)
{
    m_closeButton = makeButton(QStringLiteral("image_editor_close"), AppColors::appGreyColor(),
                               &ImageEditorBarDelegate::imageEditorBarDidPressClose);

    m_dragDropAreaView = new QWidget(this);
    m_dragDropAreaView->setObjectName(QStringLiteral("dragDropAreaView"));
    m_dragDropImageView = new QLabel(this);
    m_dragDropImageView->setObjectName(QStringLiteral("dragDropImageView"));
    // The pixmap is stretched to whatever geometry layOut() gives the label.
    m_dragDropImageView->setScaledContents(true);
    addOnePercentColorBackground(*m_dragDropImageView);
    auto* opacity = new QGraphicsOpacityEffect(m_dragDropImageView);
    opacity->setOpacity(dragIconOpacity);
    m_dragDropImageView->setGraphicsEffect(opacity);

    const LazyInjected<SettingsService> settings{QStringLiteral("settingsService")};
    // The setting is read once, here; a change made later does not add or remove the group on an
    // existing bar.
    if (settings->experimentalFeatures().get())
        buildEditingGroup();
    tintEnds();
    layOut();
}

// The colour is baked into the pixmaps, so this has to run again whenever m_paintsPlates changes.
void ImageEditorBarView::tintEnds()
{
    // On a dark plate the pictures take the white of the editor's other buttons.
    const QColor tint = m_paintsPlates ? QColor(Qt::white) : AppColors::appGreyColor();
    m_closeButton->setIcon(tinted(QStringLiteral("image_editor_close"), tint, devicePixelRatioF()));
    m_dragDropImageView->setPixmap(tinted(QStringLiteral("drag_drop_icon"), tint, devicePixelRatioF()));
}

void ImageEditorBarView::buildEditingGroup()
{
    m_centeredControlsView = new CenteredControlsView(this);
    m_centeredControlsView->setObjectName(QStringLiteral("centeredControlsView"));
    const QColor white(Qt::white);
    m_cropButton = makeButton(QStringLiteral("crop_icon"), white, &ImageEditorBarDelegate::imageEditorBarDidPressCrop);
    m_rotateLeftButton = makeButton(QStringLiteral("rotate_left"), white,
                                    &ImageEditorBarDelegate::imageEditorBarDidPressRotateLeft);
    m_rotateRightButton = makeButton(QStringLiteral("rotate_right"), white,
                                     &ImageEditorBarDelegate::imageEditorBarDidPressRotateRight);
    m_resizePinnedButton = makeButton(QStringLiteral("resize_pinned"), white,
                                      &ImageEditorBarDelegate::imageEditorBarDidPressResize);
    const QList<QPushButton*> buttons{m_cropButton, m_rotateLeftButton, m_rotateRightButton, m_resizePinnedButton};
    // Four buttons have three gaps between them, plus an inset at either end.
    const int groupWidth = 2 * groupInset + buttons.size() * buttonSide + (buttons.size() - 1) * groupSpacing;
    m_centeredControlsView->resize(groupWidth, buttonSide + 2 * groupInset);
    int x = groupInset;
    for (QPushButton* button : buttons) {
        // makeButton() creates the button as a child of the bar. It moves into the group before
        // its geometry is set, because the coordinates below count from the group's corner. The
        // click connection survives the move.
        button->setParent(m_centeredControlsView);
        button->setGeometry(x, groupInset, buttonSide, buttonSide);
        x += buttonSide + groupSpacing;
    }
}

// The action is a pointer to a delegate method, and the image name also becomes the object name.
// The delegate is looked up at the click, not here, so it may be set or replaced after the buttons
// are made.
QPushButton* ImageEditorBarView::makeButton(const QString& imageName, const QColor& tint,
                                            void (ImageEditorBarDelegate::*action)())
{
    auto* button = new QPushButton(this);
    button->setObjectName(imageName);
    button->setFlat(true);
    // Clicking a button leaves the keyboard focus where it was.
    button->setFocusPolicy(Qt::NoFocus);
    button->setIconSize(QSize(buttonSide, buttonSide));
    button->setIcon(tinted(imageName, tint, devicePixelRatioF()));
    button->setFixedSize(buttonSide, buttonSide);
    button->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0; }"));
    // Clicks on the picture's transparent parts still press the button.
    addOnePercentColorBackground(*button);
    connect(button, &QPushButton::clicked, this, [this, action] { report(action); });
    return button;
}

// Without a delegate a press does nothing.
void ImageEditorBarView::report(void (ImageEditorBarDelegate::*action)())
{
    if (m_delegate)
        (m_delegate->*action)();
}

// Plates change both the icons' colour and their distance from the edges, so the pictures are made
// again and the layout is redone before the repaint is requested.
void ImageEditorBarView::setPaintsPlates(bool paintsPlates)
{
    m_paintsPlates = paintsPlates;
    tintEnds();
    layOut();
    update();
}

void ImageEditorBarView::layOut()
{
    const QSize button(buttonSide, buttonSide);
    const int middle = height() / 2;
    // With plates, the close icon starts at x = 4 and its plate, reaching 4 further out, starts at
    // x = 0.
    const int endInset = m_paintsPlates ? plateInset : 0;
    m_closeButton->move(endInset, middle - buttonSide / 2);
    m_dragDropImageView->setGeometry(
        QRect(QPoint(width() - buttonSide - endInset, middle - buttonSide / 2), button));
    QRect area(0, 0, dragAreaSide, dragAreaSide);
    // The drag area shares the centre of the handle's picture, so it has to be placed after it.
    area.moveCenter(m_dragDropImageView->geometry().center());
    m_dragDropAreaView->setGeometry(area);
    // Either view may be null: the group when the setting is off, the other content when no crop
    // bar has been shown.
    for (QWidget* centredView : {m_centeredControlsView, static_cast<QWidget*>(m_anotherContentView)}) {
        if (centredView)
            centredView->move((width() - centredView->width()) / 2, (height() - centredView->height()) / 2);
    }
    // Sent on every layout, whether or not the region differs from before.
    emit paintedRegionChanged();
}

// Painting and paintedRegion() both go through this pair, so the plates drawn and the plates
// reported are the same.
std::array<const QWidget*, 2> ImageEditorBarView::ends() const
{
    return {m_closeButton, m_dragDropImageView};
}

QRect ImageEditorBarView::plateRect(const QWidget& icon) const
{
    return icon.geometry().adjusted(-plateInset, -plateInset, plateInset, plateInset);
}

void ImageEditorBarView::paintEvent(QPaintEvent*)
{
    // Without plates the bar draws nothing itself; what is seen comes from its children.
    if (!m_paintsPlates)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(plateColor);
    for (const QWidget* icon : ends())
        painter.drawEllipse(plateRect(*icon));
}

void ImageEditorBarView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layOut();
}

// The label and the plain area widget do not handle mouse presses, so Qt passes these on to the
// bar with the position in the bar's coordinates, which are also those of geometry().
void ImageEditorBarView::mousePressEvent(QMouseEvent* event)
{
    // Only the handle's picture starts a drag, not the wider area around it.
    if (m_delegate && m_dragDropImageView->geometry().contains(event->position().toPoint()))
        m_delegate->imageEditorBarStartDrag(m_dragDropAreaView);
}

// The crop bar becomes a child of this bar and takes the editing group's place until
// hideCropSettings().
void ImageEditorBarView::showCropSettings(QWidget* cropBar)
{
    if (m_centeredControlsView)
        m_centeredControlsView->hide();
    cropBar->setParent(this);
    cropBar->resize(cropBar->sizeHint());
    // Changing the parent hides a widget, so show() has to come after setParent().
    cropBar->show();
    // Its controls in place before the bar is cut to them.
    if (QLayout* layout = cropBar->layout())
        layout->activate();
    m_anotherContentView = cropBar;
    // Centres the crop bar at its new size and announces the new region.
    layOut();
}

// The crop bar is destroyed as a result, so a caller must not go on using it. Without a crop bar
// this only shows the group again.
void ImageEditorBarView::hideCropSettings()
{
    if (m_centeredControlsView)
        m_centeredControlsView->show();
    if (m_anotherContentView) {
        m_anotherContentView->hide();
        m_anotherContentView->setParent(nullptr);
        // Deletion waits for the event loop, so this may be called from a signal of the crop bar's
        // own controls. Being hidden, it already drops out of paintedRegion().
        m_anotherContentView->deleteLater();
    }
    emit paintedRegionChanged();
}

// The union of the shapes that show something, in the bar's coordinates. The gaps between them are
// left out.
QRegion ImageEditorBarView::paintedRegion() const
{
    QRegion painted;
    for (const QWidget* icon : ends())
        painted += m_paintsPlates ? QRegion(plateRect(*icon), QRegion::Ellipse) : QRegion(icon->geometry());
    // isHidden() rather than !isVisible(): before the window itself is shown nothing is visible,
    // yet the group must already count.
    if (m_centeredControlsView && !m_centeredControlsView->isHidden()) {
        // The group's plate, rounded corners and all.
        QPainterPath plate;
        plate.addRoundedRect(QRectF(m_centeredControlsView->geometry()), groupRadius, groupRadius);
        painted += QRegion(plate.toFillPolygon().toPolygon());
    }
    // Another content (the crop bar) paints only its controls, with their
    // round corners; one without controls paints itself whole.
    if (m_anotherContentView && !m_anotherContentView->isHidden()) {
        QRegion controls;
        // Direct children are enough, because widgets nested deeper are clipped to them.
        for (const QWidget* control : m_anotherContentView->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (control->isHidden())
                continue;
            QPainterPath shape;
            // The radius is at most half the height: a control 16 high gets 8, one 30 high gets
            // 10.
            const qreal radius = std::min<qreal>(groupRadius, control->height() / 2.0);
            // A control's geometry counts from the crop bar's corner; adding the crop bar's
            // position brings it into this bar's coordinates.
            shape.addRoundedRect(QRectF(control->geometry().translated(m_anotherContentView->pos())), radius, radius);
            controls += QRegion(shape.toFillPolygon().toPolygon());
        }
        // With every control hidden, or none at all, the region would be empty, so the whole
        // rectangle is taken.
        painted += controls.isEmpty() ? QRegion(m_anotherContentView->geometry()) : controls;
    }
    return painted;
}

} // namespace orvel
