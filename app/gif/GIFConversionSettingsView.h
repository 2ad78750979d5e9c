#pragma once

#include <QWidget>

#include <functional>

class QSpinBox;

namespace orvel {

// The frame rate and downscale of a GIF conversion, with the button that
// starts it.
class GIFConversionSettingsView : public QWidget {
    Q_OBJECT

public:
    using ConvertCompletion = std::function<void(int fps, int downscale)>;

    GIFConversionSettingsView(int fps, int downscale, QWidget* parent = nullptr);

    int fpsValue() const;
    int downscaleValue() const;

    // Called with the chosen values when the convert button is pressed.
    void setConvertPressedCompletion(ConvertCompletion completion) { m_convertPressed = std::move(completion); }
    void convertPressed();

private:
    QSpinBox* m_fps;
    QSpinBox* m_downscale;
    ConvertCompletion m_convertPressed;
};

} // namespace orvel
