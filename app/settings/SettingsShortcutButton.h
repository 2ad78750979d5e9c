#pragma once

#include <QPushButton>

namespace orvel {

// The button of a shortcut row that shows its combination and, while the
// row records, asks for one: a rounded field on the control background with
// a thin line, a thicker line in the highlight colour while it has the
// keyboard, and a thicker dark line while recording. Painted here rather
// than by a style sheet: a tab holds 39 of them and makes them anew at every
// selection.
class SettingsShortcutButton final : public QPushButton {
    Q_OBJECT

public:
    explicit SettingsShortcutButton(QWidget* parent = nullptr);

    bool hasRecordingLook() const { return m_recordingLook; }
    void setRecordingLook(bool recording);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_recordingLook = false;
};

} // namespace orvel
