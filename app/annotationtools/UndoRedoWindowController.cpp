/*
 * Provides undo and redo buttons in two settings: a view whose window is cut to the buttons on
 * show, and a plain row for use in a layout. Both build the same pair of UndoRedoButton, show a
 * button only while its step is possible and send clicks to their delegate through sendClicks().
 * In the first, a change of state ends in updateButtons(), which sets the visibility and then has
 * the window reshaped, with paintedRegion() giving the outline. UndoRedoWindowController joins
 * that view to its window and deletes the window when it goes.
 */
#include "app/annotationtools/UndoRedoWindowController.h"

#include "app/controls/SatelliteWindow.h"

#include <QHBoxLayout>
#include <QPainter>

namespace orvel {

namespace {

constexpr QSize buttonSize{26, 30};
constexpr int buttonSpacing = 2;
// The shadow under a button's plate: black at 0.7, 2 px down, 2 px of blur.
constexpr qreal shadowOpacity = 0.7;
constexpr qreal shadowOffset = 2;
constexpr qreal shadowRadius = 2;

} // namespace

UndoRedoButton* UndoRedoButton::makeUndo(QWidget* parent)
{
    auto* button = new UndoRedoButton(QStringLiteral("\u21B6"), parent);
    button->setToolTip(tr("Undo"));
    return button;
}

UndoRedoButton* UndoRedoButton::makeRedo(QWidget* parent)
{
    auto* button = new UndoRedoButton(QStringLiteral("\u21B7"), parent);
    button->setToolTip(tr("Redo"));
    return button;
}

UndoRedoButton::UndoRedoButton(const QString& glyph, QWidget* parent) : QAbstractButton(parent)
{
    setText(glyph);
    setFixedSize(buttonSize);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    QFont glyphFont = font();
    glyphFont.setPointSizeF(glyphFont.pointSizeF() * 1.4);
    setFont(glyphFont);
}

// The delegate is captured by reference, so a receiver set after this call is still reached; with
// none set, a click does nothing. step is the delegate's method to call, undo or redo.
void UndoRedoButton::sendClicks(const WeakDelegate<UndoRedoViewControllerDelegate>& delegate,
                                void (UndoRedoViewControllerDelegate::*step)())
{
    // The delegate's holder owns the button, so it outlives the connection.
    connect(this, &QAbstractButton::clicked, this, [&delegate, step] {
        if (UndoRedoViewControllerDelegate* receiver = delegate.get())
            (receiver->*step)();
    });
}

void UndoRedoButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // The margins leave room for the shadow: 2 at each side and 2 + 2 = 4 below, so a button of 26
    // by 30 has a plate of 22 by 26. None is needed on top, where the shift down makes up for the
    // blur.
    const QRectF plate = QRectF(rect()).adjusted(shadowRadius, 0, -shadowRadius, -(shadowOffset + shadowRadius));
    // The shadow fades out over its radius, in steps of a pixel.
    for (qreal spread = shadowRadius; spread > 0; spread -= 1) {
        // The wide, faint layer goes first and the darker one over it: a spread of 2 has an alpha
        // of 178.5 / 3, cut to 59, and a spread of 1 has 178.5 / 2, cut to 89.
        painter.setBrush(QColor(0, 0, 0, int(255 * shadowOpacity / (spread + 1))));
        painter.drawRoundedRect(plate.translated(0, shadowOffset).adjusted(-spread, -spread, spread, spread),
                                SatelliteWindow::plateRadius + spread, SatelliteWindow::plateRadius + spread);
    }
    painter.setBrush(SatelliteWindow::plateColour(true));
    painter.drawRoundedRect(plate, SatelliteWindow::plateRadius, SatelliteWindow::plateRadius);
    painter.setPen(isDown() ? QColor(255, 255, 255, 160) : QColor(Qt::white));
    painter.drawText(plate, Qt::AlignCenter, text());
}

UndoRedoViewController::UndoRedoViewController(QWidget* parent)
    : QWidget(parent)
    , m_undoButton(UndoRedoButton::makeUndo(this))
    , m_redoButton(UndoRedoButton::makeRedo(this))
{
    setFixedSize(viewSize);
    // The pair sits centred in the part of the view it keeps to.
    const QRect plate = plateRect(viewSize);
    const QSize pair(2 * buttonSize.width() + buttonSpacing, buttonSize.height());
    // QRect::center() gives the pixel before the middle when a side is even, which the added 1
    // makes up for. In a part 60 wide from 0 the centre is 29, and 29 - 27 + 1 = 3 leaves 3 on
    // both sides of the pair's 54.
    const QPoint origin = plate.center() - QPoint(pair.width() / 2, pair.height() / 2) + QPoint(1, 1);
    m_undoButton->move(origin);
    m_redoButton->move(origin + QPoint(buttonSize.width() + buttonSpacing, 0));
    // Both steps start out impossible, so neither button shows until it is enabled.
    setUndoEnabled(false);
    setRedoEnabled(false);
    m_undoButton->sendClicks(m_delegate, &UndoRedoViewControllerDelegate::undo);
    m_redoButton->sendClicks(m_delegate, &UndoRedoViewControllerDelegate::redo);
}

void UndoRedoViewController::setUndoEnabled(bool enabled)
{
    m_undoButton->setEnabled(enabled);
    updateButtons();
}

void UndoRedoViewController::setRedoEnabled(bool enabled)
{
    m_redoButton->setEnabled(enabled);
    updateButtons();
}

void UndoRedoViewController::applyHiddenState()
{
    // The view's own visibility is set before updateButtons(), so the reshape there comes after
    // both changes.
    setVisible(!m_isHidden);
    updateButtons();
}

void UndoRedoViewController::updateButtons()
{
    for (UndoRedoButton* button : {m_undoButton, m_redoButton})
        button->setVisible(button->isEnabled() && !m_isHidden);
    // Only the buttons shown are left of the window: the rest would stay on
    // screen as a black box without a compositor, and would take the presses
    // meant for the selection with one.
    if (QWidget* satellite = window(); satellite != this)
        SatelliteWindow::reshape(*satellite);
}

void UndoRedoViewController::clearForNextCapture()
{
    // The buttons are disabled directly and not through the setters, so updateButtons() runs once,
    // at the end. The view itself is shown again, but empty until a step becomes possible.
    m_undoButton->setEnabled(false);
    m_redoButton->setEnabled(false);
    m_isHidden = false;
    applyHiddenState();
}

QRegion UndoRedoViewController::paintedRegion() const
{
    QRegion painted;
    for (const UndoRedoButton* button : {m_undoButton, m_redoButton}) {
        // isHidden() tells the button's own state. isVisible() would also be false while the
        // window is not on screen, and the region would come out empty.
        if (!button->isHidden())
            painted += button->geometry();
    }
    return painted;
}

UndoRedoButtonsView::UndoRedoButtonsView(QWidget* parent)
    : QWidget(parent)
    , m_undoButton(UndoRedoButton::makeUndo(this))
    , m_redoButton(UndoRedoButton::makeRedo(this))
{
    // The stretches at both ends keep the pair centred in whatever width the layout gives.
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    row->addStretch();
    for (UndoRedoButton* button : {m_undoButton, m_redoButton}) {
        // A hidden button keeps its place, so the other one does not move.
        QSizePolicy policy = button->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        button->setSizePolicy(policy);
        row->addWidget(button);
    }
    row->addStretch();
    m_undoButton->sendClicks(m_delegate, &UndoRedoViewControllerDelegate::undo);
    m_redoButton->sendClicks(m_delegate, &UndoRedoViewControllerDelegate::redo);
    updateButtons(false, false);
}

void UndoRedoButtonsView::updateButtons(bool canUndo, bool canRedo)
{
    for (const auto& [button, possible] : {std::pair(m_undoButton, canUndo), std::pair(m_redoButton, canRedo)}) {
        button->setEnabled(possible);
        button->setVisible(possible);
    }
}

// The caller owns the controller and, through it, the window.
std::unique_ptr<UndoRedoWindowController> UndoRedoWindowController::make()
{
    return std::unique_ptr<UndoRedoWindowController>(new UndoRedoWindowController);
}

// Where the buttons are hidden, a press goes to whatever lies under the window.
UndoRedoWindowController::UndoRedoWindowController()
    : m_content(new UndoRedoViewController),
      m_window(SatelliteWindow::makeCutToPaint(m_content, [content = m_content](const QSize& size) {
          // The outline depends on which buttons are shown, not on the window's size.
          Q_UNUSED(size)
          return content->paintedRegion();
      }))
{
}

UndoRedoWindowController::~UndoRedoWindowController()
{
    // The window is a bare pointer here, so it has to be deleted by hand.
    delete m_window;
}

} // namespace orvel
