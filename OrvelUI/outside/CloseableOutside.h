#pragma once

#include "OrvelUI/outside/OutsideClickMonitor.h"

#include <memory>

namespace orvel {

// Lets a floating widget hide itself on a left click outside it (see
// OutsideClickMonitor). The widget class adopts it as a second base and hands
// itself over:
//
//     class ColorPicker : public QWidget, public CloseableOutside {
//     public:
//         ColorPicker() : CloseableOutside(static_cast<QWidget&>(*this)) {}
//     };
class CloseableOutside
{
public:
    // Starts hiding the view on outside clicks, sparing clicks on the ignored
    // views; a behaviour installed before is replaced.
    void addCloseOnOutsideClick(const QList<QWidget*>& ignoring = {});
    // Stops it; without one installed nothing happens.
    void removeCloseOnOutsideClick();

    bool closesOnOutsideClick() const { return m_monitor != nullptr; }

protected:
    explicit CloseableOutside(QWidget& view);
    ~CloseableOutside();

    CloseableOutside(const CloseableOutside&) = delete;
    CloseableOutside& operator=(const CloseableOutside&) = delete;

private:
    QWidget& m_view;
    std::unique_ptr<OutsideClickMonitor> m_monitor;
};

} // namespace orvel
