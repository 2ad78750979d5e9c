#pragma once

#include <QImage>
#include <QWidget>

#include <optional>

class QScreen;

namespace orvel {

class DesktopLayer;

// A borderless window over one whole screen that lies above the desktop's
// icons and below every normal window. It shows the screen's wallpaper picture
// once one is given, a plain colour until then. It never takes focus or input.
class DesktopCoverWindow : public QWidget {
    Q_OBJECT
public:
    static inline const QColor plainColor{Qt::black};

    explicit DesktopCoverWindow(QScreen* screen);

    // Maps the window on its screen and on every virtual desktop, directly
    // above the layer's desktop window when there is one.
    void present(DesktopLayer& layer, std::optional<quint32> desktopWindow);

    void setPicture(const QImage& picture);
    const QImage& picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_picture;
};

} // namespace orvel
