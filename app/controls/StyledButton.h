#pragma once

#include "app/controls/ColorTransition.h"

#include <QColor>
#include <QPixmap>
#include <QWidget>

#include <chrono>
#include <functional>
#include <map>

class QGraphicsDropShadowEffect;

namespace orvel {

// The application's own push button. It paints its whole look from two sets
// of style values: the normal set, and the active set shown while the button
// is on. The button switches itself on while it is pressed, animates its
// colours between the two sets, and reports a click on release.
class StyledButton : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QColor textColor READ textColor WRITE setTextColor)
    Q_PROPERTY(QColor activeTextColor READ activeTextColor WRITE setActiveTextColor)
    Q_PROPERTY(double cornerRadius READ cornerRadius WRITE setCornerRadius)
    Q_PROPERTY(double borderWidth READ borderWidth WRITE setBorderWidth)
    Q_PROPERTY(QColor borderColor READ borderColor WRITE setBorderColor)
    Q_PROPERTY(QColor activeBorderColor READ activeBorderColor WRITE setActiveBorderColor)
    Q_PROPERTY(QColor backgroundColor READ backgroundColor WRITE setBackgroundColor)
    Q_PROPERTY(QColor activeBackgroundColor READ activeBackgroundColor WRITE setActiveBackgroundColor)
    Q_PROPERTY(double shadowRadius READ shadowRadius WRITE setShadowRadius)
    Q_PROPERTY(double activeShadowRadius READ activeShadowRadius WRITE setActiveShadowRadius)
    Q_PROPERTY(double shadowOpacity READ shadowOpacity WRITE setShadowOpacity)
    Q_PROPERTY(double activeShadowOpacity READ activeShadowOpacity WRITE setActiveShadowOpacity)
    Q_PROPERTY(QColor shadowColor READ shadowColor WRITE setShadowColor)
    Q_PROPERTY(QColor activeShadowColor READ activeShadowColor WRITE setActiveShadowColor)

public:
    enum class State { mixed = -1, off = 0, on = 1 };

    // The colour properties that a colour generator can stand in for.
    enum class ColorKey {
        textColor,
        activeTextColor,
        borderColor,
        activeBorderColor,
        backgroundColor,
        activeBackgroundColor,
        shadowColor,
        activeShadowColor,
    };
    using ColorGenerator = std::function<QColor()>;

    // A value of the active set that falls back on the normal one.
    static constexpr double useNormalValue = -1.0;
    static constexpr std::chrono::milliseconds activeTransition{200};
    static constexpr std::chrono::milliseconds normalTransition{100};
    static constexpr double disabledAlpha = 0.6;

    explicit StyledButton(QWidget* parent = nullptr);
    ~StyledButton() override;

    // A circular button of the radius around the centre, titled in a font a
    // third of its diameter high.
    static StyledButton* roundButton(const QString& title, qreal radius, QPointF center, QWidget* parent = nullptr);

    QString title() const { return m_title; }
    void setTitle(const QString& title);
    QPixmap image() const { return m_image; }
    void setImage(const QPixmap& image);

    State state() const { return m_state; }
    void setState(State state);
    bool isActive() const { return m_state == State::on; }
    bool isMouseDown() const { return m_isMouseDown; }

    // How far the title sits below the centred position, and is kept shorter
    // at top and bottom.
    qreal defaultTitleYPosition() const { return m_defaultTitleYPosition; }
    void setDefaultTitleYPosition(qreal inset);

    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor& color);
    QColor activeTextColor() const { return m_activeTextColor; }
    void setActiveTextColor(const QColor& color);
    double cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(double radius);
    double borderWidth() const { return m_borderWidth; }
    void setBorderWidth(double width);
    QColor borderColor() const { return m_borderColor; }
    void setBorderColor(const QColor& color);
    QColor activeBorderColor() const { return m_activeBorderColor; }
    void setActiveBorderColor(const QColor& color);
    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor& color);
    QColor activeBackgroundColor() const { return m_activeBackgroundColor; }
    void setActiveBackgroundColor(const QColor& color);
    double shadowRadius() const { return m_shadowRadius; }
    void setShadowRadius(double radius);
    double activeShadowRadius() const { return m_activeShadowRadius; }
    void setActiveShadowRadius(double radius);
    double shadowOpacity() const { return m_shadowOpacity; }
    void setShadowOpacity(double opacity);
    double activeShadowOpacity() const { return m_activeShadowOpacity; }
    void setActiveShadowOpacity(double opacity);
    QColor shadowColor() const { return m_shadowColor; }
    void setShadowColor(const QColor& color);
    // An invalid colour means none: the active set then uses shadowColor.
    QColor activeShadowColor() const { return m_activeShadowColor; }
    void setActiveShadowColor(const QColor& color);

    ColorGenerator colorGenerator(ColorKey key) const;
    // Stores a callback that supplies the colour in place of the property;
    // an empty callback removes it.
    void setColorGenerator(ColorKey key, ColorGenerator generator);
    // The generator's colour when one is stored, otherwise the property's.
    QColor color(ColorKey key) const;

    // The opacity the whole button is painted with: less while disabled.
    qreal alphaValue() const { return isEnabled() ? 1.0 : disabledAlpha; }
    // Where the title and the image are painted, in the button's coordinates.
    QRectF titleRect() const;
    QRectF imageRect() const;

    QSize sizeHint() const override;

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct ShownColors {
        QColor background;
        QColor text;
        QColor border;
        QColor shadow;
    };

    QColor storedColor(ColorKey key) const;
    // The colours of the current state, as the transitions should end.
    ShownColors colorsForState() const;
    double effectiveShadowRadius() const;
    double effectiveShadowOpacity() const;

    void styleChanged();
    void toggleState();
    void updateColors();
    void updateShadow();
    void pointerMoved(bool inside);
    void mouseEntered();
    void mouseExited();
    void cancelPress();

    QString m_title;
    QPixmap m_image;
    State m_state = State::off;
    bool m_isMouseDown = false;
    bool m_pointerInside = false;
    qreal m_defaultTitleYPosition = 2.0;

    QColor m_textColor = Qt::white;
    QColor m_activeTextColor = Qt::white;
    double m_cornerRadius = 0.0;
    double m_borderWidth = 0.0;
    QColor m_borderColor = Qt::transparent;
    QColor m_activeBorderColor = Qt::transparent;
    QColor m_backgroundColor = Qt::transparent;
    QColor m_activeBackgroundColor = Qt::transparent;
    double m_shadowRadius = 0.0;
    double m_activeShadowRadius = useNormalValue;
    double m_shadowOpacity = 0.0;
    double m_activeShadowOpacity = useNormalValue;
    QColor m_shadowColor = Qt::transparent;
    QColor m_activeShadowColor;

    std::map<ColorKey, ColorGenerator> m_colorGenerators;

    ColorTransition m_shownBackground;
    ColorTransition m_shownText;
    ColorTransition m_shownBorder;
    ColorTransition m_shownShadow;
    QGraphicsDropShadowEffect* m_shadowEffect = nullptr;
};

} // namespace orvel
