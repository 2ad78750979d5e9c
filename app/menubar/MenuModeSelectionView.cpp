/*
 * Lays out one round button per capture mode and locks them all while a recording is held.
 * makeButton() stores the mode's number on each button and sends its click to the inherited
 * buttonPressed(). The started notification disables the buttons at once, while construction and
 * the stopped notification ask the m_isRecording query. The hover border is drawn by replacing a
 * button's whole style sheet, so buttonStyle() states the other rules again each time.
 */
#include "app/menubar/MenuModeSelectionView.h"

#include "app/controls/AppColors.h"
#include "app/core/NotificationNames.h"
#include "OrvelShared/foundation/strings/Strings.h"
#include "app/menubar/MenuBarImages.h"

#include "OrvelUI/appearance/Appearance.h"
#include "Platform/notifications/NotificationCenter.h"

#include <QHBoxLayout>

namespace orvel {

namespace {

// The result serves both as the icon's name and as the button's object name, so changing it also
// changes what a lookup by object name finds.
const char* imageName(MenuModeSelectionView::ButtonType type)
{
    switch (type) {
    case MenuModeSelectionView::ButtonType::screenshot:
        return "icon_screenshot_menu";
    case MenuModeSelectionView::ButtonType::screencast:
        return "icon_screencast_menu";
    case MenuModeSelectionView::ButtonType::gif:
        return "icon_gif_menu";
    }
    return "";
}

// The look of a round mode button; the border shows while the pointer is on it.
QString buttonStyle(const QColor& background, const std::optional<QColor>& border)
{
    // Only Tab gives these buttons the keyboard, so a focused one is ringed.
    return QStringLiteral("QPushButton { background-color: %1; border-radius: %2px; border: %3; }"
                          "QPushButton:focus { border: 2px solid palette(highlight); outline: none; }"
                          "QPushButton:disabled { background-color: %4; }")
        .arg(background.name())
        .arg(MenuModeSelectionView::buttonSide / 2)
        .arg(border ? QStringLiteral("1px solid %1").arg(border->name()) : QStringLiteral("none"))
        .arg(background.darker(140).name());
}

} // namespace

MenuModeSelectionView::MenuModeSelectionView(RecordingQuery isRecording, QWidget* parent)
    : AnyModeSelectionView(parent), m_isRecording(std::move(isRecording))
{
    setObjectName(QStringLiteral("modeSelectionView"));
    // The order must follow the numbers of ButtonType, because button() uses the number as an
    // index: gif is 2 and has to be the third entry.
    m_allButtons = {makeButton(ButtonType::screenshot), makeButton(ButtonType::screencast),
                    makeButton(ButtonType::gif)};
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    row->setAlignment(Qt::AlignCenter);
    for (HoverButton* button : std::as_const(m_allButtons))
        row->addWidget(button);

    NotificationCenter& center = NotificationCenter::defaultCenter();
    // Both handlers capture a bare this, so the observations kept in m_observers must not outlast
    // the view.
    m_observers += center.addObserver(NotificationNames::screencastStarted, [this](const Notification&) {
        recordingStarted();
    });
    m_observers += center.addObserver(NotificationNames::screencastStopped, [this](const Notification&) {
        recordingStopped();
    });
    // A view made in the middle of a recording has missed the started notification; without this
    // call its buttons would stay enabled.
    refreshFromScene();
}

QString MenuModeSelectionView::title(ButtonType type)
{
    switch (type) {
    case ButtonType::screenshot:
        return Strings::text(QStringLiteral("mode_selection_screenshot"));
    case ButtonType::screencast:
        return Strings::text(QStringLiteral("mode_selection_screencast"));
    case ButtonType::gif:
        return Strings::text(QStringLiteral("mode_selection_GIF"));
    }
    return {};
}

HoverButton* MenuModeSelectionView::makeButton(ButtonType type)
{
    auto* button = new HoverButton(this);
    button->setObjectName(QLatin1String(imageName(type)));
    button->setIcon(menuBarImage(QLatin1String(imageName(type))));
    button->setIconSize(QSize(24, 24));
    button->setToolTip(title(type));
    // The fixed 50 by 50 square and the style's radius of 50 / 2 = 25 together make the circle.
    button->setFixedSize(buttonSide, buttonSide);
    // Reached by Tab only: a click leaves the keyboard where it was.
    button->setFocusPolicy(Qt::TabFocus);
    button->setCursor(Qt::PointingHandCursor);
    button->setProperty(tagProperty, int(type));
    button->setStyleSheet(buttonStyle(AppColors::appOrangeColor(), std::nullopt));
    button->setOnHover([](HoverButton& hovered, bool isHovered) {
        // The border reads the appearance at each hover.
        const QColor border = isDarkAppearance(hovered) ? QColor(50, 44, 48) : QColor(242, 242, 242);
        hovered.setStyleSheet(buttonStyle(AppColors::appOrangeColor(),
                                          isHovered ? std::optional<QColor>(border) : std::nullopt));
    });
    // With the view as the connection's context, Qt drops the connection when either the view or
    // the button is destroyed, so the captured pointers stay valid.
    connect(button, &QPushButton::clicked, this, [this, button] { buttonPressed(button); });
    return button;
}

void MenuModeSelectionView::setButtonsEnabled(bool enabled)
{
    for (HoverButton* button : std::as_const(m_allButtons))
        button->setEnabled(enabled);
}

void MenuModeSelectionView::recordingStarted()
{
    setButtonsEnabled(false);
}

void MenuModeSelectionView::recordingStopped()
{
    // "Stopped" also comes when a recording pauses: the scene says which.
    refreshFromScene();
}

void MenuModeSelectionView::refreshFromScene()
{
    // An empty query counts as "not recording" and leaves the buttons enabled. It has to be tested
    // before the call, since calling an empty std::function throws.
    setButtonsEnabled(!(m_isRecording && m_isRecording()));
}

} // namespace orvel
