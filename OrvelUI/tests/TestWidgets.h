#pragma once

#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

// Small helpers the kit's tests share: images with known pixels, and showing
// and reading widgets on the test display.
namespace orvel::testing {

inline QImage filledImage(QSize size, const QColor& color)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

// A transparent square with an opaque disc in its middle.
inline QPixmap discPixmap(int side, const QColor& color)
{
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(QRectF(side * 0.25, side * 0.25, side * 0.5, side * 0.5));
    return pixmap;
}

// Full palettes of a light and a dark desktop, every role set, so that styles
// paint menus and fields as they would there.
inline QPalette lightPalette()
{
    QPalette palette;
    const std::pair<QPalette::ColorRole, QColor> roles[] = {
        {QPalette::Window, QColor(236, 236, 236)}, {QPalette::WindowText, QColor(30, 30, 30)},
        {QPalette::Base, Qt::white},               {QPalette::AlternateBase, QColor(245, 245, 245)},
        {QPalette::Text, QColor(30, 30, 30)},      {QPalette::Button, QColor(246, 246, 246)},
        {QPalette::ButtonText, QColor(30, 30, 30)}, {QPalette::Highlight, QColor(48, 123, 246)},
        {QPalette::HighlightedText, Qt::white},    {QPalette::PlaceholderText, QColor(128, 128, 128)},
        {QPalette::Light, Qt::white},              {QPalette::Midlight, QColor(225, 225, 225)},
        {QPalette::Mid, QColor(190, 190, 190)},    {QPalette::Dark, QColor(160, 160, 160)},
        {QPalette::Shadow, QColor(120, 120, 120)},
    };
    for (const auto& [role, colour] : roles)
        palette.setColor(role, colour);
    return palette;
}

inline QPalette darkPalette()
{
    QPalette palette;
    const std::pair<QPalette::ColorRole, QColor> roles[] = {
        {QPalette::Window, QColor(43, 43, 43)},      {QPalette::WindowText, QColor(230, 230, 230)},
        {QPalette::Base, QColor(30, 30, 30)},        {QPalette::AlternateBase, QColor(38, 38, 38)},
        {QPalette::Text, QColor(230, 230, 230)},     {QPalette::Button, QColor(60, 60, 60)},
        {QPalette::ButtonText, QColor(230, 230, 230)}, {QPalette::Highlight, QColor(47, 101, 202)},
        {QPalette::HighlightedText, Qt::white},      {QPalette::PlaceholderText, QColor(140, 140, 140)},
        {QPalette::Light, QColor(80, 80, 80)},       {QPalette::Midlight, QColor(70, 70, 70)},
        {QPalette::Mid, QColor(50, 50, 50)},         {QPalette::Dark, QColor(25, 25, 25)},
        {QPalette::Shadow, QColor(10, 10, 10)},
    };
    for (const auto& [role, colour] : roles)
        palette.setColor(role, colour);
    return palette;
}

// Shows the top-level widget and waits until the X server shows it.
inline void showAndExpose(QWidget& window)
{
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
}

// The widget's colour at a point, as it paints itself.
inline QColor pixelOf(QWidget& widget, QPoint point)
{
    return widget.grab().toImage().pixelColor(point);
}

} // namespace orvel::testing
