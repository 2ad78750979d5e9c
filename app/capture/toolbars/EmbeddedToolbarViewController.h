#pragma once

#include "app/capture/toolbars/AnyToolbarViewController.h"

namespace orvel {

// The toolbar at the screen's right edge, shown instead of the bottom toolbar
// when that one would not fit: the inputs and modes above the shutter, the
// annotation palette below it, in a column. It takes no keys.
class EmbeddedToolbarViewController final : public AnyToolbarViewController {
    Q_OBJECT

public:
    static constexpr QSize shutterSize{60, 60};
    static constexpr int recordingWindowHeight = 550;
    static constexpr int groupSpacing = 15;

    explicit EmbeddedToolbarViewController(QWidget* parent = nullptr);

    // Left of the palette, level with its colour swatch.
    QRect colorPickerFrame() override;
    // Then the window keeps its width and becomes 550 high.
    void recordingDidStart() override;

    QWidget& recordGroup() const { return *m_recordGroup; }
    QWidget& modeGroup() const { return *m_modeGroup; }

protected:
    void layoutControls() override;

private:
    void setupViews();

    QWidget* m_recordGroup = nullptr;
    QWidget* m_modeGroup = nullptr;
};

} // namespace orvel
