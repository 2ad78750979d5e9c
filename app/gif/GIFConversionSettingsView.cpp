#include "app/gif/GIFConversionSettingsView.h"

#include <QFormLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace orvel {

GIFConversionSettingsView::GIFConversionSettingsView(int fps, int downscale, QWidget* parent)
    : QWidget(parent), m_fps(new QSpinBox(this)), m_downscale(new QSpinBox(this))
{
    m_fps->setObjectName(QStringLiteral("gifFPS"));
    m_fps->setRange(1, 60);
    m_fps->setValue(fps);
    m_downscale->setObjectName(QStringLiteral("gifDownscale"));
    m_downscale->setRange(1, 8);
    m_downscale->setValue(downscale);

    auto* convert = new QPushButton(tr("Convert"), this);
    convert->setObjectName(QStringLiteral("convertButton"));
    convert->setDefault(true);
    connect(convert, &QPushButton::clicked, this, &GIFConversionSettingsView::convertPressed);

    auto* fields = new QFormLayout;
    fields->addRow(tr("Frames per second:"), m_fps);
    fields->addRow(tr("Downscale:"), m_downscale);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(convert, 0, Qt::AlignRight);
}

int GIFConversionSettingsView::fpsValue() const
{
    return m_fps->value();
}

int GIFConversionSettingsView::downscaleValue() const
{
    return m_downscale->value();
}

void GIFConversionSettingsView::convertPressed()
{
    if (m_convertPressed)
        m_convertPressed(fpsValue(), downscaleValue());
}

} // namespace orvel
