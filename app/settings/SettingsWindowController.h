#pragma once

#include "app/controls/MiniaturizableWindowController.h"

#include <QWidget>

namespace orvel {

// The settings window. Until its tabs land, the window says so.
class SettingsWindowController final : public QWidget, public MiniaturizableWindowController {
    Q_OBJECT

public:
    static constexpr QSize defaultContentSize{500, 400};

    SettingsWindowController();

    QWidget* window() override { return this; }

signals:
    // The window is closing; its owner lets it go.
    void windowWillClose();

protected:
    void closeEvent(QCloseEvent* event) override;
};

} // namespace orvel
