#pragma once

#include "app/controls/ButtonViewWithDropdown.h"
#include "app/core/utilities/WeakDelegate.h"
#include "app/recording/InputSelectionViewDelegate.h"

#include <QWidget>

#include <array>

class QAbstractButton;
class QBoxLayout;

namespace orvel {

// The camera and microphone toggles of the capture toolbars: each a toggle
// button wrapped with its drop-down arrow in the shared button-with-drop-down
// control, whose arrow press comes back here and goes on to the delegate as
// the control's press. A control shows whether its input is on (its icon) and
// what a press does (the tooltip "<title> <Off|On>  |  <key>"); a control that
// cannot be used is faded and takes no clicks. Along the stack the view is 83
// points long, 45 with the microphone hidden; hidden controls take no room.
class InputSelectionView final : public QWidget, public ButtonViewWithDropdownDelegate {
    Q_OBJECT

public:
    // Also the tags of the controls and their toggle buttons.
    enum Control { camera = 0, microphone = 1 };

    static constexpr int controlSide = 36;
    // The toggle button's width beside the arrow: the pair fills the control's
    // width once the shared control has moved it right of the centre.
    static constexpr int buttonWidth = controlSide - 2 * ButtonViewWithDropdown::centreOffset
        - ButtonViewWithDropdown::spacing - ButtonViewWithDropdown::arrowWidth;
    static constexpr int iconSide = 16;
    static constexpr int length = 83;
    static constexpr int lengthWithoutMicrophone = 45;
    static constexpr qreal disabledOpacity = 0.3;
    static constexpr qreal cornerRadius = controlSide / 2.0;

    explicit InputSelectionView(bool isHorizontalLayout, QWidget* parent = nullptr);

    bool isHorizontalLayout() const { return m_horizontal; }

    template<class Delegate>
    void setDelegate(Delegate* delegate) { m_delegate.set(delegate); }

    ButtonViewWithDropdown* dropdownControl(Control control) const { return m_controls[control]; }
    QAbstractButton* button(Control control) const { return m_controls[control]->button(); }
    // The control's arrow.
    QAbstractButton* dropdownButton(Control control) const;

    // A control's button and arrow shown or hidden together.
    void setControlHidden(Control control, bool hidden);
    bool isControlHidden(Control control) const;

    void setOn(Control control, bool on);
    bool isOn(Control control) const { return m_on[control]; }
    void setControlEnabled(Control control, bool enabled);
    bool isControlEnabled(Control control) const { return m_controls[control]->isEnabled(); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

    // ButtonViewWithDropdownDelegate: an arrow's press, told by its control's tag.
    void dropdownPressed(ButtonViewWithDropdown* view, QWidget* sender) override;

private:
    void makeControl(Control control, QBoxLayout& layout);
    void applyDisplay(Control control);

    const bool m_horizontal;
    WeakDelegate<InputSelectionViewDelegate> m_delegate;
    std::array<ButtonViewWithDropdown*, 2> m_controls{};
    std::array<bool, 2> m_on{};
};

} // namespace orvel
