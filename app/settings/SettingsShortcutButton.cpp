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
    // The field the keyboard is on is ringed in the highlight colour; the
    // recording look wins, as the keyboard is then the row's.
    const bool focusRing = hasFocus() && !m_recordingLook;
    const qreal lineWidth = m_recordingLook || focusRing ? recordingLineWidth : normalLineWidth;
    const QColor line = m_recordingLook ? QColor(Qt::darkGray)
                                        : palette().color(focusRing ? QPalette::Highlight : QPalette::Mid);
    painter.setPen(QPen(line, lineWidth));
    painter.setBrush(palette().color(isDown() ? QPalette::Button : QPalette::Base));
    const qreal inset = lineWidth / 2;
    painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), cornerRadius, cornerRadius);
    painter.setPen(palette().color(QPalette::ButtonText));
    painter.drawText(rect(), Qt::AlignCenter, text());
}

} // namespace orvel
