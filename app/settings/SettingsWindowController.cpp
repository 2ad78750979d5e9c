#include "app/settings/SettingsWindowController.h"

#include "app/core/utilities/Strings.h"

#include <QCloseEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace orvel {

SettingsWindowController::SettingsWindowController() : QWidget(nullptr, Qt::Window)
{
    setWindowTitle(Strings::text(QStringLiteral("main_settings_window_title")));
    // Titled and closable, not resizable.
    setFixedSize(defaultContentSize);
    auto* placeholder = new QLabel(tr("The settings are coming soon."), this);
    placeholder->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(placeholder);
}

void SettingsWindowController::closeEvent(QCloseEvent* event)
{
    emit windowWillClose();
    QWidget::closeEvent(event);
}

} // namespace orvel
