#include "app/annotationtools/AnnotationWindowController.h"

#include "app/controls/SatelliteWindow.h"
#include "app/controls/WindowFlagInPlace.h"

namespace orvel {

std::unique_ptr<AnnotationWindowController> AnnotationWindowController::makeAnnotationWindowController()
{
    return std::unique_ptr<AnnotationWindowController>(new AnnotationWindowController);
}

// Until annotating begins nothing is painted, so nothing of the window is
// there to see or click: the selection shows through whatever the desktop's
// compositing, and a press there is the overlay's. From then on the layer
// paints the selection's picture and covers the whole window, until a
// recording leaves it its annotations only.
AnnotationWindowController::AnnotationWindowController()
    : m_content(new AnnotationViewController(AnnotationsCanvasFactory::instantiate())),
      m_window(SatelliteWindow::makeCutToPaint(m_content, [content = m_content](const QSize& size) {
          return content->paintedRegion(size);
      }))
{
    setIgnoresMouseEvents(true);
    const std::pair<QString, AnnotationMode> toolActions[] = {
        {QStringLiteral("drawArrow"), AnnotationMode::arrow},
        {QStringLiteral("drawRectangle"), AnnotationMode::rectangle},
        {QStringLiteral("drawWithPen"), AnnotationMode::pen},
        {QStringLiteral("addText"), AnnotationMode::text},
        {QStringLiteral("drawCredentials"), AnnotationMode::credentials},
    };
    for (const auto& [name, tool] : toolActions)
        addWindowAction(name, [this, mode = tool] { setAnnotationMode(mode); });
    addWindowAction(QStringLiteral("share"), [this] { share(); });
}

void AnnotationWindowController::addWindowAction(const QString& name, std::function<void()> run)
{
    auto* action = new QAction(m_window);
    action->setObjectName(name);
    connect(action, &QAction::triggered, this, std::move(run));
    m_window->addAction(action);
}

QAction* AnnotationWindowController::windowAction(const QString& name) const
{
    return m_window->findChild<QAction*>(name, Qt::FindDirectChildrenOnly);
}

void AnnotationWindowController::share()
{
    if (AnnotationWindowControllerDelegate* receiver = m_delegate.get())
        receiver->shareSelection();
}

AnnotationWindowController::~AnnotationWindowController()
{
    delete m_window;
}

void AnnotationWindowController::setAnnotationMode(const std::optional<AnnotationMode>& mode)
{
    m_annotationMode = mode;
    m_content->setAnnotationMode(mode);
}

void AnnotationWindowController::prepareForScreencast()
{
    setIgnoresMouseEvents(true);
    m_isPreparedForScreencast = true;
    m_content->unregisterHotKeys();
    m_content->setNeedRenderUndoRedoView(false);
    m_content->showAnnotationsOnly();
}

bool AnnotationWindowController::ignoresMouseEvents() const
{
    return m_window->windowFlags().testFlag(Qt::WindowTransparentForInput);
}

void AnnotationWindowController::setIgnoresMouseEvents(bool ignores)
{
    if (ignoresMouseEvents() == ignores || m_isPreparedForScreencast)
        return;
    // Changed on the native window as it stands: a change through the widget
    // would hide the window and show it again, on top of the controls that
    // stand over the selection.
    setWindowFlagInPlace(*m_window, Qt::WindowTransparentForInput, ignores);
}

} // namespace orvel
