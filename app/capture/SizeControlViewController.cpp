#include "app/capture/SizeControlViewController.h"

#include "app/controls/SatelliteWindow.h"
#include "app/capture/SelectionPresets.h"

#include "OrvelShared/foundation/extensions/StandardOutput.h"
#include "OrvelShared/foundation/strings/Strings.h"
#include "OrvelUI/appearance/Appearance.h"
#include "OrvelUI/images/ImageTint.h"
#include "OrvelUI/images/PictureFiles.h"
#include "OrvelUI/images/SharedIcons.h"

#include <QCursor>
#include <QEvent>
#include <QMenu>
#include <QPainter>
#include <QPushButton>

#include <vector>

namespace orvel {

namespace {

QRect centred(const QSize& size, const QRect& bounds)
{
    return QRect(bounds.topLeft() + QPoint((bounds.width() - size.width()) / 2, (bounds.height() - size.height()) / 2),
                 size);
}

// The symbol's outline filled in: its own pixels and the cut-out parts they
// enclose (the corners inside "aspect ratio"), everything but what lies
// outside the symbol.
QImage filledOutline(const QImage& symbol)
{
    QImage outline = symbol.convertToFormat(QImage::Format_ARGB32);
    const int width = outline.width();
    const int height = outline.height();
    const auto isClear = [&](int x, int y) { return qAlpha(outline.pixel(x, y)) < 128; };
    // What is clear and reachable from the edge through clear pixels lies outside.
    std::vector<bool> outside(std::size_t(width) * std::size_t(height), false);
    std::vector<QPoint> reached;
    const auto reach = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= width || y >= height || outside[std::size_t(y * width + x)] || !isClear(x, y))
            return;
        outside[std::size_t(y * width + x)] = true;
        reached.emplace_back(x, y);
    };
    for (int x = 0; x < width; ++x) {
        reach(x, 0);
        reach(x, height - 1);
    }
    for (int y = 0; y < height; ++y) {
        reach(0, y);
        reach(width - 1, y);
    }
    while (!reached.empty()) {
        const QPoint point = reached.back();
        reached.pop_back();
        reach(point.x() - 1, point.y());
        reach(point.x() + 1, point.y());
        reach(point.x(), point.y() - 1);
        reach(point.x(), point.y() + 1);
    }
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (!outside[std::size_t(y * width + x)])
                outline.setPixel(x, y, qRgba(0, 0, 0, 255));
        }
    }
    return outline;
}

// The symbol over a faint black shadow around it. The shadow lies around the
// symbol's outline only: inside, it would fill the thin cut-out corners and
// leave a dark blot where the symbol should read. (A graphics effect would
// not draw inside a view that fades through an effect of its own.)
QPixmap withShadow(const QPixmap& symbol)
{
    QPixmap outline = QPixmap::fromImage(filledOutline(symbol.toImage()));
    outline.setDevicePixelRatio(symbol.devicePixelRatio());
    const QPixmap shadow = tint(outline, QColor::fromRgbF(0, 0, 0, 0.2f));
    QPixmap result(symbol.size());
    result.setDevicePixelRatio(symbol.devicePixelRatio());
    result.fill(Qt::transparent);
    QPainter painter(&result);
    for (const QPoint offset : {QPoint(-1, 0), QPoint(1, 0), QPoint(0, -1), QPoint(0, 1)})
        painter.drawPixmap(offset, shadow);
    // The outline itself stays clear of the shadow, so its cut-out parts
    // show the plate behind.
    painter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
    painter.drawPixmap(0, 0, outline);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.drawPixmap(0, 0, symbol);
    return result;
}

} // namespace

SizeControlViewController::SizeControlViewController(QWidget* parent)
    : QWidget(parent)
    , m_sizeControlButton(new QPushButton(this))
    , m_fade(*this)
{
    resize(controlSize);
    m_sizeControlButton->setFlat(true);
    m_sizeControlButton->setToolTip(Strings::text(QStringLiteral("scene_size_presets_tooltip")));
    addOnePercentColorBackground(*m_sizeControlButton);
    updateSymbol();
    m_sizeControlButton->setIconSize(buttonSize);
    m_sizeControlButton->setGeometry(centred(buttonSize, rect()));
    connect(m_sizeControlButton, &QPushButton::clicked, this, &SizeControlViewController::handleSizeButton);
    m_presetsMenuManager.setSelectedPresetAction(
        [weakSelf = QPointer(this)](SelectionPresetType preset) {
            if (weakSelf)
                weakSelf->presetSelected(preset);
        });
}

bool SizeControlViewController::isSizeControlEnabled() const
{
    return m_sizeControlButton->isEnabled();
}

void SizeControlViewController::setSizeControlEnabled(bool enabled)
{
    m_sizeControlButton->setEnabled(enabled);
}

void SizeControlViewController::clearForNextCapture()
{
    if (m_openMenu)
        m_openMenu->close();
    setSizeControlEnabled(true);
    m_fade.showAtOnce();
}

void SizeControlViewController::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The control is kept from one capture to the next, while the desktop
    // may switch between light and dark: the plate is painted in the look of
    // the moment, and the symbol follows it.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)
        updateSymbol();
}

void SizeControlViewController::updateSymbol()
{
    const QColor symbolColour = isDarkAppearance(*this) ? QColor(Qt::white) : QColor::fromRgbF(0, 0, 0, 0.8f);
    const QString symbolPath = QStringLiteral(":/capture/aspect-ratio.png");
    const qreal density = devicePixelRatioF();
    m_sizeControlButton->setIcon(SharedIcons::icon({symbolPath, buttonSize, density, symbolColour}, [&] {
        const QPixmap symbol = PictureFiles::icon(symbolPath).pixmap(buttonSize, density);
        return QIcon(withShadow(tint(symbol, symbolColour)));
    }));
}

void SizeControlViewController::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(SatelliteWindow::plateColour(isDarkAppearance(*this)));
    painter.drawRoundedRect(backgroundFrame(size()), SatelliteWindow::plateRadius, SatelliteWindow::plateRadius);
}

QRect SizeControlViewController::backgroundFrame(const QSize& viewSize)
{
    return centred(backgroundSize, QRect(QPoint(), viewSize));
}

void SizeControlViewController::handleSizeButton()
{
    QMenu* menu = m_presetsMenuManager.menu(SelectionPresets::allPresets, m_selectionPresetService->currentPresetType(),
                                            this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    m_openMenu = menu;
    menu->popup(QCursor::pos());
}

void SizeControlViewController::presetSelected(SelectionPresetType preset)
{
    if (SizeControlDelegate* delegate = m_delegate.get())
        delegate->sizeControlDidSelectPreset(preset);
    printDebugLine(QStringLiteral("Preset selected = ") + SelectionPresets::name(preset));
}

std::unique_ptr<SizeControlWindowController> SizeControlWindowController::make()
{
    return std::unique_ptr<SizeControlWindowController>(new SizeControlWindowController);
}

SizeControlWindowController::SizeControlWindowController()
    : m_content(new SizeControlViewController)
    , m_window(SatelliteWindow::make(m_content, [](const QSize& size) {
        return SatelliteWindow::plateRegion(SizeControlViewController::backgroundFrame(size));
    }))
{
}

SizeControlWindowController::~SizeControlWindowController()
{
    delete m_window;
}

} // namespace orvel
