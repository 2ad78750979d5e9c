#include "app/settings/SettingsShortcutButton.h"

#include <QPainter>

namespace orvel {

namespace {

constexpr qreal cornerRadius = 6;
constexpr qreal normalLineWidth = 1;
constexpr qreal recordingLineWidth = 2;

} // namespace

SettingsShortcutButton::SettingsShortcutButton(QWidget* parent) : QPushButton(parent) {}

void SettingsShortcutButton::setRecordingLook(bool recording)
{
    if (m_recordingLook == recording)
        return;
    m_recordingLook = recording;
    update();
}

void SettingsShortcutButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The palette's roles, so that the field follows a change of the palette.
    const qreal lineWidth = m_recordingLook ? recordingLineWidth : normalLineWidth;
    painter.setPen(QPen(m_recordingLook ? QColor(Qt::darkGray) : palette().color(QPalette::Mid), lineWidth));
    painter.setBrush(palette().color(isDown() ? QPalette::Button : QPalette::Base));
    const qreal inset = lineWidth / 2;
    painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), cornerRadius, cornerRadius);
    painter.setPen(palette().color(QPalette::ButtonText));
    painter.drawText(rect(), Qt::AlignCenter, text());
}

} // namespace orvel
