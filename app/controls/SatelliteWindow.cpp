#include "app/controls/SatelliteWindow.h"

#include "OrvelUI/controls/ControlFactory.h"
#include "Platform/display/Compositing.h"

#include <QEvent>
#include <QPainterPath>
#include <QWidget>

namespace orvel {

namespace {

// Keeps a window cut to what its content paints.
class ShapeKeeper final : public QObject {
public:
    ShapeKeeper(QWidget& window, SatelliteWindow::PaintedRegion paintedRegion)
        : QObject(&window)
        , m_window(window)
        , m_paintedRegion(std::move(paintedRegion))
    {
        setObjectName(objectNameOfKeeper);
        window.installEventFilter(this);
    }

    // Found by name: the keeper has no meta-object of its own to cast by.
    static inline const QString objectNameOfKeeper = QStringLiteral("orvel-shape-keeper");

    void reshape() { WindowShape::cutTo(m_window, m_paintedRegion(m_window.size())); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &m_window && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
            reshape();
        return false;
    }

private:
    QWidget& m_window;
    SatelliteWindow::PaintedRegion m_paintedRegion;
};

} // namespace

void WindowShape::cutTo(QWidget& window, const QRegion& region)
{
    // An empty mask would mean no mask, the whole window: a point outside
    // the window stands for nothing.
    window.setMask(region.isEmpty() ? QRegion(-1, -1, 1, 1) : region);
}

QColor SatelliteWindow::plateColour(bool darkAppearance)
{
    return darkAppearance ? QColor(40, 40, 40, 200) : QColor(246, 246, 246, 200);
}

QRegion SatelliteWindow::plateRegion(const QRect& plate)
{
    QPainterPath rounded;
    rounded.addRoundedRect(plate, plateRadius, plateRadius);
    return QRegion(rounded.toFillPolygon().toPolygon());
}

namespace {

QWidget* floatingSatelliteWindow(QWidget* contentView)
{
    QWidget* window = transparentWindow(QRect(), contentView);
    window->setWindowFlags(window->windowFlags() | Qt::Tool | Qt::WindowStaysOnTopHint);
    // Qt shows a tool tip only over the active window; the scene's keyboard
    // stays with its toolbar or overlay, never with these windows.
    window->setAttribute(Qt::WA_AlwaysShowToolTips);
    return window;
}

} // namespace

QWidget* SatelliteWindow::make(QWidget* contentView, PaintedRegion paintedRegion)
{
    QWidget* window = floatingSatelliteWindow(contentView);
    if (!Compositing::isActive())
        new ShapeKeeper(*window, std::move(paintedRegion));
    return window;
}

QWidget* SatelliteWindow::makeCutToPaint(QWidget* contentView, PaintedRegion paintedRegion)
{
    QWidget* window = floatingSatelliteWindow(contentView);
    new ShapeKeeper(*window, std::move(paintedRegion));
    return window;
}

void SatelliteWindow::reshape(QWidget& window)
{
    if (QObject* keeper = window.findChild<QObject*>(ShapeKeeper::objectNameOfKeeper, Qt::FindDirectChildrenOnly))
        static_cast<ShapeKeeper*>(keeper)->reshape();
}

} // namespace orvel
