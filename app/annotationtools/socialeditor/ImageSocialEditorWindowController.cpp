#include "app/annotationtools/socialeditor/ImageSocialEditorWindowController.h"

#include "app/annotationtools/socialeditor/ImageSocialEditorViewController.h"
#include "app/annotationtools/socialeditor/ImageSocialEditorViewModel.h"

#include <QVBoxLayout>

namespace orvel {

ImageSocialEditorWindowController::ImageSocialEditorWindowController(ImageSocialEditorViewController* contentViewController)
    : QWidget(nullptr, Qt::Window)
    , m_contentViewController(contentViewController)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Pictures decorator"));
    setMinimumSize(contentSize);
    resize(contentSize);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(contentViewController);
}

ImageSocialEditorWindowController* ImageSocialEditorAssembler::assemble(const ImageSocialEditorInputParts& inputParts)
{
    return new ImageSocialEditorWindowController(
        new ImageSocialEditorViewController(ImageSocialEditorViewModel::make(inputParts)));
}

} // namespace orvel
