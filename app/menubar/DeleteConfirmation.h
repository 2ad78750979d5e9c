#pragma once

#include <QWidget>

#include <functional>

class QMessageBox;

namespace orvel {

// The question asked before captures are deleted: how many, and whether they
// go to the Trash or for good. With a window it is a sheet of that window,
// which waits for the answer while the program's other windows keep running,
// and goes with that window when it is hidden, as if cancelled; without one
// it is modal to nothing. The completion hears whether the user
// confirmed. Main thread.
QMessageBox* askToDelete(int count, QWidget* window, bool moveToTrash, std::function<void(bool confirmed)> completion);

} // namespace orvel
