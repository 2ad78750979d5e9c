#pragma once

#include <QLabel>
#include <QWidget>

namespace orvel {

// A section heading of a settings tab: its title in bold, centred between
// two lines that stop 6 short of the text. Its owner gives it its width.
class SettingsShortcutHeadlineView final : public QWidget {
    Q_OBJECT

public:
    explicit SettingsShortcutHeadlineView(const QString& title, QWidget* parent = nullptr);

    QString title() const { return m_title; }
    QLabel* label() const { return m_label; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void setupView();
    // The text colour at 70 %, again after each change of the palette.
    void applyTextColor();

    const QString m_title;
    QLabel* m_label;
};

} // namespace orvel
