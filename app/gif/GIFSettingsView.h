#pragma once

#include "app/core/utilities/WeakDelegate.h"

#include <QWidget>

class QComboBox;
class QGridLayout;
class QLabel;
class QSlider;

namespace orvel {

// Told of the frame rate and downscale the user picks in a GIF settings view.
// Main thread.
class GIFSettingsViewDelegate {
public:
    virtual ~GIFSettingsViewDelegate() = default;

    virtual void sliderValueChanged(int value) = 0;
    virtual void popupButtonValueChanged(int value) = 0;
};

// The frame rate (a slider from 1 to 30 with its value beside it) and the
// downscale factor ("Don't apply", "2x" … "10x") of GIFs. It only shows and
// reports: its host gives it the values to show and decides what a choice
// means. A fresh view shows 15 and "Don't apply".
class GIFSettingsView : public QWidget {
    Q_OBJECT

public:
    static constexpr int minFPSValue = 1;
    static constexpr int maxFPSValue = 30;

    explicit GIFSettingsView(QWidget* parent = nullptr);

    template<class Delegate>
    void setDelegate(Delegate* delegate)
    {
        m_delegate.set(delegate);
    }

    // Shows the frame rate, brought into 1…30.
    void updateFPS(int fps);
    // Selects the factor's entry; a factor below 2 is "Don't apply", one
    // without an entry leaves the selection as it is.
    void updateDownscale(int downscale);

    // What the view shows.
    int fps() const;
    int downscale() const;

    // Where the slider and the pop-up start, from the view's left edge.
    void setRightColumnLeading(int leading);

private:
    void sliderValueChanged(int value);
    void popupButtonValueChanged(int value);

    QLabel* m_gifFPSValueLabel;
    QSlider* m_gifFPSSlider;
    QComboBox* m_gifDownscalePopupButton;
    QGridLayout* m_layout;
    WeakDelegate<GIFSettingsViewDelegate> m_delegate;
};

} // namespace orvel
