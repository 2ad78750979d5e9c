#include "app/editor/bar/ImageEditorBarWindowManager.h"

#include "app/controls/SatelliteWindow.h"

#include "Platform/display/Compositing.h"

#include <QEvent>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace orvel {

namespace {

const QString barWindowName = QStringLiteral("imageEditorBarWindow");

// On the free part of the editor's screen.
QRectF barFrameOver(const QWidget& editorWindow)
{
    const QScreen* screen = editorWindow.screen();
    return ImageEditorBarWindowManager::barFrame(editorWindow.frameGeometry(),
                                                 screen ? QRectF(screen->availableGeometry()) : QRectF());
}

// A clear, frameless window that stands over its editor window, out of the
// taskbar, and follows the editor's moves, on the screen the editor is on.
// Without a compositing manager its clear parts would come out black: it is
// cut to what the bar paints, each time the bar is laid out.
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

    void placeOver(const QWidget& editorWindow) { setGeometry(barFrameOver(editorWindow).toRect()); }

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

QRectF ImageEditorBarWindowManager::barFrame(const QRectF& editorFrame, const QRectF& screenArea)
{
    const qreal width = std::max(editorFrame.width(), minimumBarWidth);
    QRectF frame(editorFrame.center().x() - width / 2, editorFrame.top() - gapAboveEditor - barHeight, width,
                 barHeight);
    if (screenArea.isEmpty())
        return frame;
    if (frame.top() < screenArea.top()) {
        frame.moveTop(editorFrame.bottom() + gapAboveEditor);
        if (frame.bottom() > screenArea.bottom())
            frame.moveTop(std::max(editorFrame.top(), screenArea.top()));
    }
    frame.moveLeft(std::clamp(frame.left(), screenArea.left(), std::max(screenArea.left(), screenArea.right() - width)));
    return frame;
}

void ImageEditorBarWindowManager::showBar(QWidget& editorWindow, ImageEditorBarDelegate* delegate)
{
    // A window can be told it is active again while it still is: it keeps
    // the bar it has, or showing a bar would change the activation once more.
    const QList<ImageEditorBarWindow*> shown = barWindows(editorWindow);
    ImageEditorBarWindow* window = shown.isEmpty() ? new ImageEditorBarWindow(editorWindow) : shown.first();
    window->barView()->setDelegate(delegate);
    if (shown.isEmpty())
        window->setGeometry(barFrameOver(editorWindow).toAlignedRect());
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
