#pragma once

#include "app/core/utilities/WeakDelegate.h"
#include "app/controls/ModeSelectionViewDelegate.h"

#include <QWidget>

class QAbstractButton;

namespace orvel {

// The base of the capture-mode selectors: a press of a button whose number
// (0 screenshot, 1 screencast, 2 GIF) names a capture mode goes to the
// delegate, which the view holds weakly.
class AnyModeSelectionView : public QWidget {
    Q_OBJECT

public:
    // The property that carries a mode button's number.
    static constexpr const char* tagProperty = "modeTag";

    explicit AnyModeSelectionView(QWidget* parent = nullptr);

    template<class Delegate>
    void setDelegate(Delegate* delegate) { m_delegate.set(delegate); }
    ModeSelectionViewDelegate* delegate() const { return m_delegate.get(); }

    virtual void buttonPressed(QAbstractButton* sender);

private:
    WeakDelegate<ModeSelectionViewDelegate> m_delegate;
};

} // namespace orvel
