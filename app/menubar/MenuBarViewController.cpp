#include "app/menubar/MenuBarViewController.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

namespace orvel {

MenuBarViewController::MenuBarViewController(std::shared_ptr<MenuBarViewModel> viewModel, QWidget* parent)
    : QWidget(parent), m_viewModel(std::move(viewModel))
{
    setObjectName(QStringLiteral("menuBarView"));
    auto* placeholder = new QLabel(tr("Your captures will appear here."), this);
    placeholder->setObjectName(QStringLiteral("captureListPlaceholder"));
    placeholder->setAlignment(Qt::AlignCenter);
    placeholder->setWordWrap(true);

    auto* settingsButton = new QToolButton(this);
    settingsButton->setObjectName(QStringLiteral("settingsMenuButton"));
    settingsButton->setText(tr("Menu"));
    settingsButton->setPopupMode(QToolButton::InstantPopup);
    buildSettingsMenu();
    settingsButton->setMenu(m_settingsMenu);

    auto* bottomBar = new QHBoxLayout;
    bottomBar->addStretch();
    bottomBar->addWidget(settingsButton);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(placeholder, 1);
    layout->addLayout(bottomBar);
}

void MenuBarViewController::buildSettingsMenu()
{
    m_settingsMenu = new QMenu(this);
    m_settingsMenu->setObjectName(QStringLiteral("settingsMenu"));
    const auto forward = [this](const QString& title, void (MainSettingsMenuManagerDelegate::*action)()) {
        m_settingsMenu->addAction(title, this, [this, action] {
            if (MainSettingsMenuManagerDelegate* delegate = m_settingsMenuDelegate.get())
                (delegate->*action)();
        });
    };
    forward(tr("Settings…"), &MainSettingsMenuManagerDelegate::settingsPressed);
    forward(tr("Capture previous selection"), &MainSettingsMenuManagerDelegate::capturePreviousSelectionPressed);
    forward(tr("Capture window"), &MainSettingsMenuManagerDelegate::captureWindowPressed);
    forward(tr("Record window"), &MainSettingsMenuManagerDelegate::recordWindowPressed);
    forward(tr("Pictures decorator"), &MainSettingsMenuManagerDelegate::socialImageEditorPressed);
    m_settingsMenu->addSeparator();
    forward(tr("Log out"), &MainSettingsMenuManagerDelegate::logoutPressed);
    m_settingsMenu->addAction(tr("&Quit Orvel"), qApp, &QApplication::quit);
}

} // namespace orvel
