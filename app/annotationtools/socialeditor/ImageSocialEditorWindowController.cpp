#include "app/annotationtools/socialeditor/ImageSocialEditorWindowController.h"

#include "app/annotationtools/socialeditor/ImageSocialEditorViewController.h"
#include "app/annotationtools/socialeditor/ImageSocialEditorViewModel.h"
#include "app/controls/WindowCloseKeys.h"
#include "app/controls/WindowFrameRoom.h"

#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace orvel {

ImageSocialEditorWindowController::ImageSocialEditorWindowController(ImageSocialEditorViewController* contentViewController)
    : QWidget(nullptr, Qt::Window)
    , m_contentViewController(contentViewController)
    , m_scrollArea(new QScrollArea(this))
{
    setAttribute(Qt::WA_DeleteOnClose);
    WindowCloseKeys::closeOnKeys(*this);
    setWindowTitle(QStringLiteral("Pictures decorator"));
    // The content is laid out for its height at least; a larger window gives
    // it the room, a lower screen lets it scroll. Its width is the window's:
    // the canvas fits beside a scroll bar.
    contentViewController->setMinimumHeight(contentSize.height());
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->setWidget(contentViewController);
    setMinimumSize(contentSize);
    resize(contentSize);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scrollArea);
}

void ImageSocialEditorWindowController::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    fitToScreen();
}

// The window keeps to the room its screen has for it, the frame included,
// and is moved whole onto it.
void ImageSocialEditorWindowController::fitToScreen()
{
    const QRect room = WindowFrameRoom::contentRoom(*this);
    setMinimumSize(contentSize.boundedTo(room.size()));
    QRect placed(geometry().topLeft(), size().boundedTo(room.size()));
    placed.moveLeft(std::clamp(placed.left(), room.left(), room.right() + 1 - placed.width()));
    placed.moveTop(std::clamp(placed.top(), room.top(), room.bottom() + 1 - placed.height()));
    setGeometry(placed);
}

// Centred with its frame, at the size it will take on the screen.
QSize ImageSocialEditorWindowController::sizeToCentre()
{
    const QMargins frame = WindowFrameRoom::frameMargins(*this);
    return size().boundedTo(WindowFrameRoom::contentRoom(*this).size()).grownBy(frame);
}

ImageSocialEditorWindowController* ImageSocialEditorAssembler::assemble(const ImageSocialEditorInputParts& inputParts)
{
    return new ImageSocialEditorWindowController(
        new ImageSocialEditorViewController(ImageSocialEditorViewModel::make(inputParts)));
}

} // namespace orvel
