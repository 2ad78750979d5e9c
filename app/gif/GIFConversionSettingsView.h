#pragma once

#include "app/gif/GIFSettingsView.h"

#include <QWidget>

#include <functional>

class QPushButton;

namespace orvel {

// The content of the "Convert to GIF" window: the GIF settings with the
// values it was made with, and "Convert", which hands the values chosen on.
class GIFConversionSettingsView : public QWidget, public GIFSettingsViewDelegate {
    Q_OBJECT

public:
    using ConvertPressedCompletion = std::function<void(int fps, int downscale)>;

    // Shows the values as the settings view can show them (the frame rate
    // within 1…30, an unknown factor as "Don't apply"); those are what
    // "Convert" passes on until the user picks others.
    GIFConversionSettingsView(int fpsValue, int downscaleValue, QWidget* parent = nullptr);

    void setConvertPressedCompletion(ConvertPressedCompletion completion)
    {
        m_convertPressedCompletion = std::move(completion);
    }

    QPushButton* convertButton() const { return m_convertButton; }
    int fpsValue() const { return m_fpsValue; }
    int downscaleValue() const { return m_downscaleValue; }

    void sliderValueChanged(int value) override;
    void popupButtonValueChanged(int value) override;

private:
    void convertButtonPressed();

    GIFSettingsView* m_gifSettingsView;
    QPushButton* m_convertButton;
    ConvertPressedCompletion m_convertPressedCompletion;
    int m_fpsValue;
    int m_downscaleValue;
};

} // namespace orvel
