#pragma once

#include "OrvelUI/buttons/ButtonWithImageInsets.h"
#include "OrvelUI/images/ImageTint.h"

#include <QPointF>
#include <QPushButton>

#include <concepts>
#include <functional>
#include <optional>

// One-call constructors for the kit's buttons. The templates build the button
// type the caller names (QPushButton or a subclass such as HoverButton, which
// must be constructible from a parent widget); the action, when given, runs on
// every click.

namespace orvel {

using ButtonAction = std::function<void()>;

template <class Button>
concept PushButtonType = std::derived_from<Button, QPushButton> && std::constructible_from<Button, QWidget*>;

namespace detail {

void connectAction(QAbstractButton& button, ButtonAction action);
// A flat button showing the image at its own size.
void makeImageButton(QPushButton& button, const QIcon& image);

} // namespace detail

// A bordered push button with a title.
template <PushButtonType Button = QPushButton>
Button* defaultRoundedButton(const QString& title, ButtonAction action = {}, QWidget* parent = nullptr)
{
    auto* button = new Button(parent);
    button->setText(title);
    detail::connectAction(*button, std::move(action));
    return button;
}

// A flat button showing the image, tinted when a tint colour is given (mask
// icons keep their colour, see tint()).
template <PushButtonType Button = QPushButton>
Button* defaultSquaredButton(const QIcon& image, const std::optional<QColor>& tintColor,
                             ButtonAction action = {}, QWidget* parent = nullptr)
{
    auto* button = new Button(parent);
    detail::makeImageButton(*button, tintColor ? tint(image, *tintColor) : image);
    detail::connectAction(*button, std::move(action));
    return button;
}

// A flat button showing the image as it is.
template <PushButtonType Button = QPushButton>
Button* defaultTypedButton(const QIcon& image, ButtonAction action = {}, QWidget* parent = nullptr)
{
    return defaultSquaredButton<Button>(image, std::nullopt, std::move(action), parent);
}

// A circular button of side × side with the image drawn inside the button
// inset by insets (dx, dy) on each side, on an optional background colour.
ButtonWithImageInsets* roundedButton(const QIcon& image, QPointF insets, qreal side,
                                     const std::optional<QColor>& backgroundColor, QWidget* parent = nullptr);

// Replaces the button's icon by a copy tinted with the colour. Without a
// colour, or on a button without an icon, nothing changes.
void updateImageTintColor(QAbstractButton& button, const std::optional<QColor>& color);

} // namespace orvel
