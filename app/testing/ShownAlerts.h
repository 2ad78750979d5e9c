#pragma once

#include <QString>

class QMessageBox;

namespace orvel::testing {

// A message box of the application on the screen now, whose text is the
// given one (any text when none is given); none while there is none. An
// alert put aside is not on the screen.
QMessageBox* shownAlert(const QString& text = QString());

} // namespace orvel::testing
