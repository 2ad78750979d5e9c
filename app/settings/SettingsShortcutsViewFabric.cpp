/*
 * Builds the buttons of a shortcut row at fixed sizes and wires their clicks. The remove and
 * restore buttons share one maker for image buttons and add only their icon and tool tip. Each
 * button is returned without a parent, so the caller has to put it under a widget or into a layout
 * that will own it.
 */
#include "app/settings/SettingsShortcutsViewFabric.h"

#include "OrvelShared/foundation/strings/Strings.h"
#include "app/settings/SettingsShortcutButton.h"

#include <QApplication>
#include <QStyle>

namespace orvel::SettingsShortcutsViewFabric {

namespace {

constexpr QSize shortcutButtonSize(150, 25);
constexpr QSize imageButtonSize(20, 20);

// Looked up once: every row has both.
QIcon themeIcon(const QString& name, QStyle::StandardPixmap fallback)
{
    // The style's icon stands in where the desktop's theme has none of that name.
    return QIcon::fromTheme(name, QApplication::style()->standardIcon(fallback));
}

const QIcon& removeIcon()
{
    // Made on the first call rather than at program start, since themeIcon needs the application's
    // style.
    static const QIcon icon = themeIcon(QStringLiteral("edit-clear"), QStyle::SP_LineEditClearButton);
    return icon;
}

const QIcon& restoreIcon()
{
    static const QIcon icon = themeIcon(QStringLiteral("view-refresh"), QStyle::SP_BrowserReload);
    return icon;
}

} // namespace

SettingsShortcutButton* makeShortcutButton(QObject* context, std::function<void()> action)
{
    auto* button = new SettingsShortcutButton;
    button->setFixedSize(shortcutButtonSize);
    // The connection ends with the context as well as with the button, so the action may use the
    // context without checking that it still exists.
    QObject::connect(button, &QPushButton::clicked, context, std::move(action));
    return button;
}

QToolButton* makeRemoveButton(QObject* context, std::function<void()> action)
{
    QToolButton* button = makeImageButton(removeIcon(), context, std::move(action));
    button->setToolTip(Strings::text(QStringLiteral("shortcuts_settings_remove")));
    return button;
}

QToolButton* makeRestoreButton(QObject* context, std::function<void()> action)
{
    QToolButton* button = makeImageButton(restoreIcon(), context, std::move(action));
    button->setToolTip(Strings::text(QStringLiteral("shortcuts_settings_restore")));
    return button;
}

QToolButton* makeImageButton(const QIcon& image, QObject* context, std::function<void()> action)
{
    auto* button = new QToolButton;
    button->setIcon(image);
    button->setAutoRaise(true);
    button->setFixedSize(imageButtonSize);
    // The keyboard stays with the row that records.
    button->setFocusPolicy(Qt::NoFocus);
    QObject::connect(button, &QToolButton::clicked, context, std::move(action));
    return button;
}

} // namespace orvel::SettingsShortcutsViewFabric
