#pragma once

#include "app/controls/MiniaturizableWindowController.h"

#include <QDialog>

namespace orvel {

class GIFConversionSettingsView;

// The "Convert to GIF" window around a conversion's settings. Return presses
// "Convert"; Escape and the close button end it without converting. It owns
// itself and goes when it closes.
class GIFConversionSettingsWindow final : public QDialog, public MiniaturizableWindowController {
    Q_OBJECT

public:
    GIFConversionSettingsWindow(int fpsValue, int downscaleValue);

    QWidget* window() override { return this; }
    GIFConversionSettingsView* contentView() const { return m_contentView; }

private:
    GIFConversionSettingsView* m_contentView;
};

} // namespace orvel
