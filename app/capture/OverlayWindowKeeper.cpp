/*
 * Holds at most one hidden overlay window between captures. take() empties the slot and hands the
 * window out, or makes a new one; keep() fills the slot again, and release() closes what it holds.
 */
#include "app/capture/OverlayWindowKeeper.h"

#include "app/capture/SelectionView.h"
#include "app/capture/SelectionWindowController.h"

#include "Platform/dispatch/MainQueue.h"

namespace orvel {

OverlayWindowKeeper::~OverlayWindowKeeper()
{
    release();
}

SelectionView* OverlayWindowKeeper::take(QScreen& screen)
{
    assertMainThread("OverlayWindowKeeper::take");
    SelectionView* window = std::exchange(m_window, nullptr);
    if (window && !SelectionWindowControllerAssembler::suitsTheDesktop(*window)) {
        window->close();
        window = nullptr;
    }
    if (!window)
        return SelectionWindowControllerAssembler::makeWindow(screen);
    SelectionWindowControllerAssembler::placeOnScreen(*window, screen);
    return window;
}

void OverlayWindowKeeper::keep(SelectionView* window)
{
    assertMainThread("OverlayWindowKeeper::keep");
    // Keeping the held window again must not reach release(), which would close the very window
    // being kept.
    if (!window || window == m_window)
        return;
    release();
    window->hide();
    window->clearCapture();
    m_window = window;
}

void OverlayWindowKeeper::release()
{
    if (SelectionView* window = std::exchange(m_window, nullptr))
        window->close();
}

} // namespace orvel
