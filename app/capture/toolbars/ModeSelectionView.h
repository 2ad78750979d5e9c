#pragma once

#include "app/core/settings/CaptureInputTypes.h"
#include "app/controls/AnyModeSelectionView.h"

#include <QColor>
#include <QList>

#include <optional>

class QPushButton;

namespace orvel {

// The screenshot, screencast and GIF buttons of a capture toolbar, in a row
// or a column on a rounded grey plate; the current mode's button is tinted.
class ModeSelectionView final : public AnyModeSelectionView {
    Q_OBJECT

public:
    static QColor normalTint() { return QColor::fromRgbF(0.45f, 0.47f, 0.49f); }
    static QColor selectedTint() { return QColor::fromRgbF(1.0f, 0.77f, 0.24f); }
    static constexpr qreal cornerRadius = 16;
    static constexpr qreal backgroundAlpha = 0.8;

    explicit ModeSelectionView(bool isHorizontalLayout, QWidget* parent = nullptr);

    bool isHorizontalLayout() const { return m_horizontal; }

    QPushButton* screenshotButton() const { return m_allButtons.at(0); }
    QPushButton* screencastButton() const { return m_allButtons.at(1); }
    QPushButton* gifButton() const { return m_allButtons.at(2); }
    QPushButton* button(CaptureModeType mode) const { return m_allButtons.at(int(mode)); }
    const QList<QPushButton*>& allButtons() const { return m_allButtons; }

    const std::optional<CaptureModeType>& selectedMode() const { return m_selectedMode; }
    // Tints the mode's button and greys the others; selecting the current
    // mode again changes nothing.
    void select(CaptureModeType mode);
    // An empty text clears the tooltip.
    void setToolTip(const QString& toolTip, CaptureModeType mode);
    void resetButtonTints();

    // The tint a button's picture has now; none before the first tint.
    std::optional<QColor> buttonTint(CaptureModeType mode) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPushButton* makeButton(CaptureModeType mode);
    void tintButton(QPushButton& button, const QColor& color);

    const bool m_horizontal;
    QList<QPushButton*> m_allButtons;
    std::optional<CaptureModeType> m_selectedMode;
};

} // namespace orvel
