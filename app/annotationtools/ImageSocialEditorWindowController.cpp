/*
 * Builds a top-level window, at least 700 by 800, that holds a single centred label.
 */
#include "app/annotationtools/ImageSocialEditorWindowController.h"

#include <QLabel>
#include <QVBoxLayout>

namespace orvel {

ImageSocialEditorWindowController::ImageSocialEditorWindowController(const ImageSocialEditorInputParts&)
    : QWidget(nullptr, Qt::Window)
{
    // The window has no parent and is deleted by closing, so it has to be created with new and not
    // be deleted again after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Pictures decorator"));
    setMinimumSize(contentSize);
    resize(contentSize);
    auto* placeholder = new QLabel(tr("The pictures decorator is coming soon."), this);
    placeholder->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(placeholder);
}

} // namespace orvel
