#pragma once

#include "app/core/utilities/WeakDelegate.h"
#include "app/recording/InputSelectionViewDelegate.h"

#include <QWidget>

#include <array>

class QAbstractButton;
class QBoxLayout;

namespace orvel {

// The camera and microphone toggles of the capture toolbars, each with a
// drop-down arrow that opens the device menu. A control shows whether its
// input is on (icon and tooltip "<title> <on|off>  |  <key>") and whether it
// can be used (dimmed when not). Hidden controls take no room.
class InputSelectionView final : public QWidget {
    Q_OBJECT

public:
    enum Control { camera = 0, microphone = 1 };

    static constexpr int buttonSide = 36;
    static constexpr int dropdownWidth = 14;
    static constexpr int spacing = 8;
    static constexpr qreal disabledOpacity = 0.3;
    static constexpr qreal cornerRadius = 16;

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
