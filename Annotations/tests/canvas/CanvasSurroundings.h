#pragma once

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QMouseEvent>
#include <QPalette>
#include <QWidget>

#include <vector>

namespace orvel::tests {

// What lies under the canvas in its window, counting the presses that reach it.
class PressCounter final : public QWidget {
public:
    using QWidget::QWidget;
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

// The colour at x of the striped picture the canvas is looked at over: any
// ground the canvas or its editor painted would hide it.
inline QColor stripeColor(int x)
{
    return (x / 40) % 2 == 0 ? QColor(70, 130, 180) : QColor(240, 230, 200);
}

// Lays the striped picture under the widget's children.
inline void showStripes(QWidget& widget)
{
    QImage picture(widget.size(), QImage::Format_RGB32);
    for (int x = 0; x < picture.width(); ++x) {
        for (int y = 0; y < picture.height(); ++y)
            picture.setPixelColor(x, y, stripeColor(x));
    }
    QPalette pictured = widget.palette();
    pictured.setBrush(QPalette::Window, QBrush(picture));
    widget.setPalette(pictured);
    widget.setAutoFillBackground(true);
}

struct Look {
    const char* name;
    QPalette palette;
};

// The application's palette as it is, and a dark one.
inline std::vector<Look> lightAndDarkLooks()
{
    const QPalette light = QApplication::palette();
    QPalette dark = light;
    for (const auto role : {QPalette::Window, QPalette::Base, QPalette::Button})
        dark.setColor(role, QColor(40, 40, 40));
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        dark.setColor(role, QColor(230, 230, 230));
    return {{"light", light}, {"dark", dark}};
}

} // namespace orvel::tests
