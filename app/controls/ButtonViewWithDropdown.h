#pragma once

#include "app/core/utilities/WeakDelegate.h"

#include <QWidget>

#include <optional>

class QAbstractButton;

namespace orvel {

class ButtonViewWithDropdown;
class DropdownButton;

class ButtonViewWithDropdownDelegate {
public:
    virtual ~ButtonViewWithDropdownDelegate() = default;
    // The owner tells its wrapped buttons apart by the view's tag.
    virtual void dropdownPressed(ButtonViewWithDropdown* view, QWidget* sender) = 0;
};

// A button with a narrow drop-down arrow on its right. The pair is centred a
// little right of the view's centre; pressing the arrow goes to the delegate.
// A disabled view lets clicks through to what lies beneath it.
class ButtonViewWithDropdown : public QWidget {
    Q_OBJECT
public:
    static constexpr int arrowWidth = 13;
    static constexpr int spacing = 1;
    static constexpr int centreOffset = 3;

    ButtonViewWithDropdown(QAbstractButton* button, bool isHorizontalLayout,
                           std::optional<int> buttonFixedWidth = std::nullopt,
                           std::optional<int> buttonFixedHeight = std::nullopt, QWidget* parent = nullptr);

    QAbstractButton* button() const { return m_button; }
    DropdownButton* dropdownButton() const { return m_dropdownButton; }
    bool isHorizontalLayout() const { return m_isHorizontalLayout; }
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    template<class Delegate>
    void setDelegate(Delegate* delegate)
    {
        m_delegate.set(delegate);
    }
    void setDelegate(std::nullptr_t) { m_delegate.set(nullptr); }

    QSize sizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QSize buttonSize() const;
    void layoutPair();
    void didPressDropdown();

    QAbstractButton* const m_button;
    const bool m_isHorizontalLayout;
    DropdownButton* const m_dropdownButton;
    int m_tag = 0;
    WeakDelegate<ButtonViewWithDropdownDelegate> m_delegate;
};

} // namespace orvel
