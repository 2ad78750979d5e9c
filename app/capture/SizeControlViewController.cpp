#include "app/capture/SizeControlViewController.h"

#include "app/controls/SatelliteWindow.h"
#include "app/capture/SelectionPresets.h"

#include "OrvelShared/foundation/extensions/StandardOutput.h"
#include "OrvelUI/appearance/Appearance.h"
#include "OrvelUI/images/ImageTint.h"
#include "OrvelUI/images/PictureFiles.h"
#include "OrvelUI/images/SharedIcons.h"

#include <QCursor>
#include <QEvent>
#include <QMenu>
#include <QPainter>
#include <QPushButton>

namespace orvel {

namespace {

QRect centred(const QSize& size, const QRect& bounds)
{
    return QRect(bounds.topLeft() + QPoint((bounds.width() - size.width()) / 2, (bounds.height() - size.height()) / 2),
                 size);
}

// The symbol over a faint black shadow around it. (A graphics effect would
// not draw inside a view that fades through an effect of its own.)
QPixmap withShadow(const QPixmap& symbol)
{
    const QPixmap shadow = tint(symbol, QColor::fromRgbF(0, 0, 0, 0.2f));
    QPixmap result(symbol.size());
    result.setDevicePixelRatio(symbol.devicePixelRatio());
    result.fill(Qt::transparent);
    QPainter painter(&result);
    for (const QPoint offset : {QPoint(-1, 0), QPoint(1, 0), QPoint(0, -1), QPoint(0, 1)})
        painter.drawPixmap(offset, shadow);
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
