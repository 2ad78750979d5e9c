#include "app/settings/SettingsShortcutButton.h"

namespace orvel {

namespace {

// The palette's roles, so that the field follows a change of the palette.
const QString normalLook = QStringLiteral(
    "QPushButton { background: palette(base); border: 1px solid palette(mid); border-radius: 6px; }");
const QString recordingLook = QStringLiteral(
    "QPushButton { background: palette(base); border: 2px solid darkgray; border-radius: 6px; }");

} // namespace

SettingsShortcutButton::SettingsShortcutButton(QWidget* parent) : QPushButton(parent)
{
    setStyleSheet(normalLook);
}

void SettingsShortcutButton::setRecordingLook(bool recording)
{
    if (m_recordingLook == recording)
        return;
    m_recordingLook = recording;
    setStyleSheet(recording ? recordingLook : normalLook);
}

} // namespace orvel
