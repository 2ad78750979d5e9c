#include "app/annotationtools/AnnotationViewController.h"

#include "app/annotationtools/UndoRedoWindowController.h"
#include "app/controls/SatelliteWindow.h"

#include <QPainter>

namespace orvel {

AnnotationViewController::AnnotationViewController(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

AnnotationViewController::~AnnotationViewController() = default;

void AnnotationViewController::reloadAnnotationColors()
{
    if (!m_selectedColor && !m_annotationColors.empty())
        m_selectedColor = m_annotationColors.front();
    if (AnnotationViewControllerDelegate* delegate = m_delegate.get()) {
        delegate->annotationColorsDidChange(m_annotationColors);
        if (m_selectedColor)
            delegate->selectedAnnotationColorDidChange(*m_selectedColor);
    }
}

void AnnotationViewController::selectColor(int index)
{
    if (index < 0 || std::size_t(index) >= m_annotationColors.size())
        return;
    m_selectedColor = m_annotationColors[std::size_t(index)];
    if (AnnotationViewControllerDelegate* delegate = m_delegate.get())
        delegate->selectedAnnotationColorDidChange(*m_selectedColor);
}

void AnnotationViewController::annotationModeSelected(AnnotationMode mode)
{
    if (AnnotationViewControllerDelegate* delegate = m_delegate.get())
        delegate->selectAnnotationMode(mode);
}

void AnnotationViewController::annotationColorSelected(const AnnotationColor& color)
{
    selectColor(color.id);
}

void AnnotationViewController::deselectAnnotations()
{
    if (!std::exchange(m_isEditingText, false))
        return;
    if (AnnotationViewControllerDelegate* delegate = m_delegate.get())
        delegate->textEditingDidEnd();
}

void AnnotationViewController::setImage(const std::optional<QImage>& image)
{
    m_image = image;
    update();
    if (QWidget* layerWindow = window(); layerWindow != this)
        SatelliteWindow::reshape(*layerWindow);
}

void AnnotationViewController::paintEvent(QPaintEvent*)
{
    if (m_image)
        QPainter(this).drawImage(rect(), *m_image);
}

void AnnotationViewController::setUndoRedoView(UndoRedoViewController* view)
{
    m_undoRedoView = view;
}

} // namespace orvel
