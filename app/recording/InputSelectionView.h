#pragma once

#include "app/core/utilities/WeakDelegate.h"
#include "app/recording/InputSelectionViewDelegate.h"

#include <QWidget>

#include <array>

class QAbstractButton;
class QBoxLayout;

namespace orvel {

// The camera and microphone toggles of the capture toolbars, each a round
// control with a drop-down arrow that opens the device menu. A control shows
// whether its input is on (its icon) and what a press does (the tooltip
// "<title> <Off|On>  |  <key>"), and whether it can be used (dimmed when
// not). Along the stack the view is 83 points long, 45 with the microphone
// hidden; hidden controls take no room.
class InputSelectionView final : public QWidget {
    Q_OBJECT

public:
    enum Control { camera = 0, microphone = 1 };

    static constexpr int controlSide = 36;
    static constexpr int dropdownWidth = 12;
    static constexpr int length = 83;
    static constexpr int lengthWithoutMicrophone = 45;
    static constexpr qreal disabledOpacity = 0.3;
    static constexpr qreal cornerRadius = controlSide / 2.0;

    explicit InputSelectionView(bool isHorizontalLayout, QWidget* parent = nullptr);

    bool isHorizontalLayout() const { return m_horizontal; }

    template<class Delegate>
    void setDelegate(Delegate* delegate) { m_delegate.set(delegate); }

    QAbstractButton* button(Control control) const { return m_parts[control].button; }
    QAbstractButton* dropdownButton(Control control) const { return m_parts[control].dropdown; }
    QAbstractButton* cameraDropdownButton() const { return dropdownButton(camera); }
    QAbstractButton* microphoneDropdownButton() const { return dropdownButton(microphone); }

    // A control's button and drop-down shown or hidden together.
    void setControlHidden(Control control, bool hidden);
    bool isControlHidden(Control control) const;

    void setOn(Control control, bool on);
    bool isOn(Control control) const { return m_parts[control].on; }
    void setControlEnabled(Control control, bool enabled);
    bool isControlEnabled(Control control) const { return m_parts[control].enabled; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Part {
        QWidget* group = nullptr;
        QAbstractButton* button = nullptr;
        QAbstractButton* dropdown = nullptr;
        bool on = false;
        bool enabled = true;
    };

    void makePart(Control control, QBoxLayout& layout);
    void applyDisplay(Control control);

    const bool m_horizontal;
    WeakDelegate<InputSelectionViewDelegate> m_delegate;
    std::array<Part, 2> m_parts;
};

} // namespace orvel
