#include "app/editor/resize/ResizePanelPresentation.h"

#include "app/editor/resize/ResizeSettingsView.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace orvel {

namespace {

// The dim veil over the editor while the resize panel is up. It paints
// itself: a style sheet would be inherited by the panel's controls, which
// then showed the veil's dim ground.
class DimmingVeil final : public QWidget {
public:
    explicit DimmingVeil(QWidget* parent) : QWidget(parent)
    {
        auto* layout = new QVBoxLayout(this);
        const int margin = ResizePanelPresentation::margin;
        layout->setContentsMargins(margin, margin, margin, margin);
    }

    void hold(ResizeSettingsView& panel)
    {
        panel.setParent(this);
        static_cast<QBoxLayout*>(layout())->addWidget(&panel, 0, Qt::AlignCenter);
        panel.show();
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(0, 0, 0, 51)); }
};

// The panel's own window over an editor too small for it: frameless, out of
// the taskbar and cut to the panel's rounded shape. It is a child of the
// editor window, so that the editor stays the window people work in while the
// panel has the keyboard.
class ResizePanelWindow final : public QWidget {
public:
    explicit ResizePanelWindow(QWidget& editorWindow) : QWidget(&editorWindow, Qt::Tool | Qt::FramelessWindowHint)
    {
        setObjectName(QStringLiteral("resizePanelWindow"));
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
    }

    void hold(ResizeSettingsView& panel)
    {
        panel.setParent(this);
        layout()->addWidget(&panel);
        panel.show();
        resize(panel.sizeHint());
    }

protected:
    // Keys the panel leaves unused go on to the editor, as they would from a
    // panel inside it.
    void keyPressEvent(QKeyEvent* event) override { QCoreApplication::sendEvent(parentWidget(), event); }

    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        QPainterPath rounded;
        const qreal radius = ResizeSettingsView::cornerRadius;
        rounded.addRoundedRect(QRectF(rect()), radius, radius);
        setMask(QRegion(rounded.toFillPolygon().toPolygon()));
    }
};

} // namespace

ResizePanelPresentation::ResizePanelPresentation(QWidget& editorView, ResizeSettingsView& panel)
    : QObject(&editorView), m_editorView(editorView), m_panel(&panel), m_veil(new DimmingVeil(&editorView))
{
    editorView.installEventFilter(this);
    editorView.window()->installEventFilter(this);
    relayout();
    m_veil->show();
    panel.widthTextField()->setFocus(Qt::OtherFocusReason);
    panel.widthTextField()->selectAll();
}

ResizePanelPresentation::~ResizePanelPresentation()
{
    if (m_panelWindow) {
        // The keyboard goes back to the editor, not to whatever the desktop picks.
        if (m_panelWindow->isActiveWindow() && m_editorView.isVisible())
            m_editorView.window()->activateWindow();
        m_panelWindow->hide();
        m_panelWindow->deleteLater();
    }
    if (m_veil) {
        m_veil->hide();
        m_veil->deleteLater();
    }
}

bool ResizePanelPresentation::holdsWhole(const QSize& editorViewSize, const QSize& panelSize)
{
    return editorViewSize.width() >= panelSize.width() + 2 * margin
        && editorViewSize.height() >= panelSize.height() + 2 * margin;
}

QRect ResizePanelPresentation::windowFrame(const QSize& panelSize, const QRect& editorFrame, const QRect& screenArea)
{
    QRect frame(QPoint(editorFrame.x() + (editorFrame.width() - panelSize.width()) / 2,
                       editorFrame.y() + (editorFrame.height() - panelSize.height()) / 2),
                panelSize);
    if (!screenArea.isValid())
        return frame;
    frame.moveLeft(std::clamp(frame.left(), screenArea.left(),
                              std::max(screenArea.left(), screenArea.x() + screenArea.width() - frame.width())));
    frame.moveTop(std::clamp(frame.top(), screenArea.top(),
                             std::max(screenArea.top(), screenArea.y() + screenArea.height() - frame.height())));
    return frame;
}

void ResizePanelPresentation::relayout()
{
    if (!m_veil || !m_panel)
        return;
    m_veil->setGeometry(m_editorView.rect());
    m_veil->raise();
    if (holdsWhole(m_editorView.size(), m_panel->sizeHint()))
        placeOnVeil();
    else
        placeInWindow();
}

void ResizePanelPresentation::placeOnVeil()
{
    if (m_panel->parentWidget() == m_veil)
        return;
    QWidget* focused = m_panel->focusWidget();
    static_cast<DimmingVeil*>(m_veil.data())->hold(*m_panel);
    if (m_panelWindow) {
        m_panelWindow->hide();
        m_panelWindow->deleteLater();
        m_panelWindow = nullptr;
    }
    if (focused)
        focused->setFocus(Qt::OtherFocusReason);
}

void ResizePanelPresentation::placeInWindow()
{
    if (!m_panelWindow) {
        QWidget* focused = m_panel->focusWidget();
        auto* window = new ResizePanelWindow(*m_editorView.window());
        window->hold(*m_panel);
        m_panelWindow = window;
        placeWindow();
        window->show();
        window->raise();
        if (m_editorView.window()->isActiveWindow())
            window->activateWindow();
        if (focused)
            focused->setFocus(Qt::OtherFocusReason);
        return;
    }
    placeWindow();
}

void ResizePanelPresentation::placeWindow()
{
    const QWidget* editorWindow = m_editorView.window();
    const QScreen* screen = editorWindow->screen();
    m_panelWindow->setGeometry(windowFrame(m_panelWindow->size(), editorWindow->frameGeometry(),
                                           screen ? screen->availableGeometry() : QRect()));
}

bool ResizePanelPresentation::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_editorView && event->type() == QEvent::Resize)
        relayout();
    else if (watched == m_editorView.window() && event->type() == QEvent::Move && m_panelWindow)
        placeWindow();
    return false;
}

} // namespace orvel
