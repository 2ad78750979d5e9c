#pragma once

#include <memory>
#include <tuple>

namespace orvel {

class EmbeddedToolbarWindowController;
class OCRToolbarWindowController;
class SelectionHeaderWindowController;
class SizeControlWindowController;
class ToolbarWindowController;
class UndoRedoWindowController;

// Keeps the windows around the selection (the two toolbars, the header, the
// size control, the recognise-text button, undo/redo) once they leave the
// screen, hidden and cleared, for the next capture: each made anew costs a
// native window, its widgets and the window manager's first managing of it,
// at every press of the key. One window of each kind is kept. Released, the
// kept windows are closed and their memory goes. Main thread.
class CompanionWindowsKeeper {
public:
    CompanionWindowsKeeper();
    ~CompanionWindowsKeeper();

    CompanionWindowsKeeper(const CompanionWindowsKeeper&) = delete;
    CompanionWindowsKeeper& operator=(const CompanionWindowsKeeper&) = delete;

    // The kept window of the kind, else a new one; not shown.
    template<class Controller>
    std::unique_ptr<Controller> take();
    // Hides the window and clears what a capture left in it; one of the kind
    // kept already is closed.
    template<class Controller>
    void keep(std::unique_ptr<Controller> controller);
    // Closes the kept windows.
    void release();

    template<class Controller>
    Controller* kept() const
    {
        return std::get<std::unique_ptr<Controller>>(m_kept).get();
    }

private:
    std::tuple<std::unique_ptr<ToolbarWindowController>, std::unique_ptr<EmbeddedToolbarWindowController>,
               std::unique_ptr<SelectionHeaderWindowController>, std::unique_ptr<SizeControlWindowController>,
               std::unique_ptr<OCRToolbarWindowController>, std::unique_ptr<UndoRedoWindowController>>
        m_kept;
};

template<class Controller>
std::unique_ptr<Controller> CompanionWindowsKeeper::take()
{
    if (std::unique_ptr<Controller> kept = std::move(std::get<std::unique_ptr<Controller>>(m_kept)))
        return kept;
    return Controller::make();
}

template<class Controller>
void CompanionWindowsKeeper::keep(std::unique_ptr<Controller> controller)
{
    if (!controller)
        return;
    controller->window()->hide();
    if constexpr (requires { controller->clearForNextCapture(); })
        controller->clearForNextCapture();
    std::get<std::unique_ptr<Controller>>(m_kept) = std::move(controller);
}

} // namespace orvel
