#include "app/annotationtools/UndoRedoWindowController.h"

#include "app/capture/SatelliteWindow.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>

namespace orvel {

UndoRedoViewController::UndoRedoViewController(QWidget* parent)
    : QWidget(parent), m_undoButton(new QPushButton(tr("Undo"), this)), m_redoButton(new QPushButton(tr("Redo"), this))
{
    setFixedSize(viewSize);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (QPushButton* button : {m_undoButton, m_redoButton}) {
        button->setEnabled(false);
        button->setFocusPolicy(Qt::NoFocus);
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
    painter.drawRoundedRect(QRectF(rect()), SatelliteWindow::plateRadius, SatelliteWindow::plateRadius);
}

std::unique_ptr<UndoRedoWindowController> UndoRedoWindowController::make()
{
    return std::unique_ptr<UndoRedoWindowController>(new UndoRedoWindowController);
}

UndoRedoWindowController::UndoRedoWindowController()
    : m_content(new UndoRedoViewController),
      m_window(SatelliteWindow::make(m_content, [content = m_content](const QSize& size) {
          return content->isHidden() ? QRegion() : SatelliteWindow::plateRegion(QRect(QPoint(), size));
      }))
{
}

UndoRedoWindowController::~UndoRedoWindowController()
{
    delete m_window;
}

} // namespace orvel
