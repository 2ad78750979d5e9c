/*
 * Defines what destroys the kept controllers here, where their types are complete: the header only
 * forward-declares them, and unique_ptr cannot delete an incomplete type.
 */
#include "app/capture/CompanionWindowsKeeper.h"

#include "app/annotationtools/UndoRedoWindowController.h"
#include "app/capture/OCRToolbarWindowController.h"
#include "app/capture/SelectionHeaderViewController.h"
#include "app/capture/SizeControlViewController.h"
#include "app/capture/toolbars/EmbeddedToolbarWindowController.h"
#include "app/capture/toolbars/ToolbarWindowController.h"

namespace orvel {

CompanionWindowsKeeper::CompanionWindowsKeeper() = default;

CompanionWindowsKeeper::~CompanionWindowsKeeper() = default;

void CompanionWindowsKeeper::release()
{
    // Assigning null pointers deletes each kept controller; the next take() makes a new one.
    m_kept = {};
}

} // namespace orvel
