#include "app/capture/SizeControlViewController.h"

#include "app/capture/SatelliteWindow.h"
#include "app/capture/SelectionPresets.h"

#include "OrvelShared/foundation/extensions/StandardOutput.h"
#include "OrvelUI/appearance/Appearance.h"
#include "OrvelUI/images/ImageTint.h"

#include <QCursor>
#include <QGraphicsDropShadowEffect>
#include <QMenu>
#include <QPainter>
#include <QPushButton>

namespace orvel {

namespace {

constexpr qreal backgroundRadius = 4;

QRect centred(const QSize& size, const QRect& bounds)
{
    return QRect(bounds.topLeft() + QPoint((bounds.width() - size.width()) / 2, (bounds.height() - size.height()) / 2),
                 size);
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
    // The symbol's colour is chosen once, for the look the control is made in.
    const QColor symbolColour = isDarkAppearance(*this) ? QColor(Qt::white) : QColor::fromRgbF(0, 0, 0, 0.8f);
    m_sizeControlButton->setIcon(tint(QIcon(QStringLiteral(":/capture/aspectratio.fill.png")), symbolColour));
    m_sizeControlButton->setIconSize(buttonSize);
    m_sizeControlButton->setGeometry(centred(buttonSize, rect()));
    auto* shadow = new QGraphicsDropShadowEffect(m_sizeControlButton);
    shadow->setColor(QColor::fromRgbF(0, 0, 0, 0.2f));
    shadow->setOffset(0, 0);
    shadow->setBlurRadius(2.5);
    m_sizeControlButton->setGraphicsEffect(shadow);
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

void SizeControlViewController::paintEvent(QPaintEvent*)
{
    // In place of a blurred backdrop: a translucent plate of the look's colour.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(isDarkAppearance(*this) ? QColor(40, 40, 40, 200) : QColor(246, 246, 246, 200));
    painter.drawRoundedRect(backgroundFrame(size()), backgroundRadius, backgroundRadius);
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
    printLine(QStringLiteral("Preset selected = ") + SelectionPresets::name(preset));
}

std::unique_ptr<SizeControlWindowController> SizeControlWindowController::make()
{
    return std::unique_ptr<SizeControlWindowController>(new SizeControlWindowController);
}

SizeControlWindowController::SizeControlWindowController()
    : m_content(new SizeControlViewController)
    , m_window(SatelliteWindow::make(m_content, [](const QSize& size) {
        return QRegion(SizeControlViewController::backgroundFrame(size));
    }))
{
}

SizeControlWindowController::~SizeControlWindowController()
{
    delete m_window;
}

} // namespace orvel
