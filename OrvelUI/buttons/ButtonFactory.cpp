/*
 * Holds the shared parts of the button constructors: connecting the action, the flat image look,
 * the circular button and later retinting.
 */
#include "OrvelUI/buttons/ButtonFactory.h"

namespace orvel {

namespace detail {

void connectAction(QAbstractButton& button, ButtonAction action)
{
    // An empty function would throw when called, so it is not connected. With the button as
    // context, the connection ends with the button.
    if (action)
        QObject::connect(&button, &QAbstractButton::clicked, &button, [action = std::move(action)] { action(); });
}

void makeImageButton(QPushButton& button, const QIcon& image)
{
    button.setFlat(true);
    button.setIcon(image);
    // Without a pixel size the button keeps the style's icon size.
    if (const std::optional<QSize> size = pixelsSize(image))
        button.setIconSize(*size);
}

} // namespace detail

ButtonWithImageInsets* roundedButton(const QIcon& image, QPointF insets, qreal side,
                                     const std::optional<QColor>& backgroundColor, QWidget* parent)
{
    auto* button = new ButtonWithImageInsets(insets.x(), insets.y(), parent);
    detail::makeImageButton(*button, image);
    const int length = qRound(side);
    button->setFixedSize(length, length);
    // Half the side makes a circle: a side of 32 gives a radius of 16.
    button->setCornerRadius(side * 0.5);
    // No colour becomes an invalid QColor, for which the button paints no background.
    button->setBackgroundColor(backgroundColor.value_or(QColor()));
    return button;
}

void updateImageTintColor(QAbstractButton& button, const std::optional<QColor>& color)
{
    if (!color || button.icon().isNull())
        return;
    button.setIcon(tint(button.icon(), *color));
}

} // namespace orvel
