/*
 * Centres a canvas of fixed size in a widget and hands it the stored image on each show, so an
 * image set while the widget is visible appears only at the next one.
 */
#include "app/annotationtools/socialeditor/QuickImagePreviewController.h"

#include "app/annotationtools/socialeditor/ImageSocialEditorCanvasView.h"

#include <QGridLayout>

namespace orvel {

QuickImagePreviewController::QuickImagePreviewController(QWidget* parent)
    : QWidget(parent)
    , m_canvasView(new ImageSocialEditorCanvasView)
{
    resize(contentSize);
    m_canvasView->setFixedSize(canvasSize);
    auto* layout = new QGridLayout(this);
    layout->addWidget(m_canvasView, 0, 0, Qt::AlignCenter);
}

void QuickImagePreviewController::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // With no image set, the canvas is left as it is.
    if (!m_imageToDisplay.isNull())
        m_canvasView->setImage(m_imageToDisplay);
}

} // namespace orvel
