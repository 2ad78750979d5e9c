#include "app/editor/bar/ImageEditorBarWindowManager.h"

#include "app/controls/SatelliteWindow.h"

#include "Platform/display/Compositing.h"

#include <QEvent>
#include <QVBoxLayout>

namespace orvel {

namespace {

const QString barWindowName = QStringLiteral("imageEditorBarWindow");

// A clear, frameless window that stands over its editor window, out of the
// taskbar, and follows the editor's moves. Its place is never fitted to the
// screen, so it may sit above the screen's top edge. Without a compositing
// manager its clear parts would come out black: it is cut to what the bar
// paints, each time the bar is laid out.
class ImageEditorBarWindow final : public QWidget {
public:
    explicit ImageEditorBarWindow(QWidget& editorWindow)
        : QWidget(&editorWindow, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
        , m_barView(new ImageEditorBarView(this))
    {
        setObjectName(barWindowName);
        setAttribute(Qt::WA_TranslucentBackground);
        setAttribute(Qt::WA_ShowWithoutActivating);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_barView);
        editorWindow.installEventFilter(this);
        if (!Compositing::isActive()) {
            m_barView->setPaintsPlates(true);
            connect(m_barView, &ImageEditorBarView::paintedRegionChanged, this,
                    [this] { WindowShape::cutTo(*this, m_barView->paintedRegion()); });
        }
    }

    ImageEditorBarView* barView() const { return m_barView; }

    void placeOver(const QWidget& editorWindow)
    {
        setGeometry(ImageEditorBarWindowManager::barFrame(editorWindow.frameGeometry()).toRect());
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == parentWidget() && event->type() == QEvent::Move)
            placeOver(*parentWidget());
        return false;
    }

private:
    ImageEditorBarView* m_barView;
};

QList<ImageEditorBarWindow*> barWindows(QWidget& editorWindow)
{
    QList<ImageEditorBarWindow*> windows;
    for (QWidget* child : editorWindow.findChildren<QWidget*>(barWindowName, Qt::FindDirectChildrenOnly))
        windows.append(static_cast<ImageEditorBarWindow*>(child));
    return windows;
}

} // namespace

QRectF ImageEditorBarWindowManager::barFrame(const QRectF& editorFrame)
{
    const qreal width = std::max(editorFrame.width(), minimumBarWidth);
    return {editorFrame.center().x() - width / 2, editorFrame.top() - gapAboveEditor - barHeight, width, barHeight};
}

void ImageEditorBarWindowManager::showBar(QWidget& editorWindow, ImageEditorBarDelegate* delegate)
{
    // A window can be told it is active again while it still is: it keeps
    // the bar it has, or showing a bar would change the activation once more.
    const QList<ImageEditorBarWindow*> shown = barWindows(editorWindow);
    ImageEditorBarWindow* window = shown.isEmpty() ? new ImageEditorBarWindow(editorWindow) : shown.first();
    window->barView()->setDelegate(delegate);
    if (shown.isEmpty())
        window->setGeometry(barFrame(editorWindow.frameGeometry()).toAlignedRect());
    window->show();
    window->raise();
    m_currentBarView = window->barView();
}

void ImageEditorBarWindowManager::removeBars(QWidget& editorWindow)
{
    for (ImageEditorBarWindow* window : barWindows(editorWindow)) {
        window->hide();
        window->setParent(nullptr);
        window->deleteLater();
    }
}

void ImageEditorBarWindowManager::layoutBars(QWidget& editorWindow)
{
    for (ImageEditorBarWindow* window : barWindows(editorWindow))
        window->placeOver(editorWindow);
}

ImageEditorBarView* ImageEditorBarWindowManager::currentBarView() const
{
    return m_currentBarView;
}

} // namespace orvel
