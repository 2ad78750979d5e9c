/*
 * Looks for an alert among the application's top-level widgets.
 */
#include "app/testing/ShownAlerts.h"

#include <QApplication>
#include <QMessageBox>

namespace orvel::testing {

QMessageBox* shownAlert(const QString& text)
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        // Hidden boxes are among the top-level widgets too, hence the visibility check.
        if (box && box->isVisible() && (text.isEmpty() || box->text() == text))
            return box;
    }
    return nullptr;
}

} // namespace orvel::testing
