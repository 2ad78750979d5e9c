#include "app/annotationtools/UndoRedoWindowController.h"

#include "app/controls/SatelliteWindow.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>

namespace orvel {

UndoRedoViewController::UndoRedoViewController(QWidget* parent)
    : QWidget(parent)
    , m_undoButton(new QPushButton(QStringLiteral("\u21B6"), this))
    , m_redoButton(new QPushButton(QStringLiteral("\u21B7"), this))
{
    setFixedSize(viewSize);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, sizeControlOverlap + 2, 2);
    layout->setSpacing(2);
    m_undoButton->setToolTip(tr("Undo"));
    m_redoButton->setToolTip(tr("Redo"));
    for (QPushButton* button : {m_undoButton, m_redoButton}) {
        button->setEnabled(false);
        button->setFocusPolicy(Qt::NoFocus);
        button->setFlat(true);
        button->setMinimumWidth(0);
        // Light arrows on the dark plate; dimmed while there is nothing to undo or redo.
        QPalette palette = button->palette();
        palette.setColor(QPalette::Active, QPalette::ButtonText, Qt::white);
        palette.setColor(QPalette::Inactive, QPalette::ButtonText, Qt::white);
        palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(255, 255, 255, 90));
        button->setPalette(palette);
        QFont font = button->font();
        font.setPointSizeF(font.pointSizeF() * 1.4);
        button->setFont(font);
        layout->addWidget(button);
    }
    connect(m_undoButton, &QPushButton::clicked, this, [this] {
        if (UndoRedoViewControllerDelegate* delegate = m_delegate.get())
            delegate->undo();
    });
    connect(m_redoButton, &QPushButton::clicked, this, [this] {
        if (UndoRedoViewControllerDelegate* delegate = m_delegate.get())
            delegate->redo();
    });
}

void UndoRedoViewController::setUndoRedoEnabled(bool canUndo, bool canRedo)
{
    m_undoButton->setEnabled(canUndo);
    m_redoButton->setEnabled(canRedo);
}

void UndoRedoViewController::applyHiddenState()
{
    setVisible(!m_isHidden);
    m_undoButton->setVisible(!m_isHidden);
    m_redoButton->setVisible(!m_isHidden);
    // Without a compositor the window's own pixels would stay on screen as a
    // black box; a hidden view leaves nothing of it.
    if (QWidget* satellite = window(); satellite != this)
        SatelliteWindow::reshape(*satellite);
}

void UndoRedoViewController::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(SatelliteWindow::plateColour(true));
    painter.drawRoundedRect(QRectF(plateRect(size())), SatelliteWindow::plateRadius, SatelliteWindow::plateRadius);
}

std::unique_ptr<UndoRedoWindowController> UndoRedoWindowController::make()
{
    return std::unique_ptr<UndoRedoWindowController>(new UndoRedoWindowController);
}

UndoRedoWindowController::UndoRedoWindowController()
    : m_content(new UndoRedoViewController),
      m_window(SatelliteWindow::make(m_content, [content = m_content](const QSize& size) {
          return content->isHidden() ? QRegion() : SatelliteWindow::plateRegion(UndoRedoViewController::plateRect(size));
      }))
{
}

UndoRedoWindowController::~UndoRedoWindowController()
{
    delete m_window;
}

} // namespace orvel
