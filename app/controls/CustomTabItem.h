#pragma once

#include "app/core/utilities/WeakDelegate.h"

#include <QColor>
#include <QPixmap>
#include <QString>
#include <QWidget>

namespace orvel {

class CustomTabItem;

enum class CustomTabItemState { notSelected, selected, disabled };

class CustomTabItemDelegate {
public:
    virtual ~CustomTabItemDelegate() = default;
    virtual void customTabItemDidSelect(CustomTabItem* item) = 0;
};

// One tab of a tab bar: an icon above a title, both in the colour of the
// tab's state; the selected colour follows the light or dark look. A tab
// that is not selected shows a light grey highlight while the pointer is
// over it, and a click on the tab goes to its delegate.
class CustomTabItem : public QWidget {
    Q_OBJECT
public:
    static constexpr QSize imageSize{23, 23};
    static constexpr int contentMargin = 5;
    static constexpr int contentSpacing = 3;
    static constexpr int titlePixelSize = 11;
    static constexpr qreal cornerRadius = 5;
    static constexpr qreal pressedContentOpacity = 0.5;
    static constexpr qreal focusRingWidth = 2;
    // Light grey at a quarter opacity, behind hovered and selected tabs.
    static QColor highlightColor() { return QColor(170, 170, 170, 64); }

    CustomTabItem(const QPixmap& image, const QString& text, const QColor& notSelectedColor,
                  const QColor& selectedColorLightMode, const QColor& selectedColorDarkMode, QWidget* parent = nullptr);

    QString text() const { return m_text; }
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    CustomTabItemState state() const { return m_state; }
    // The tab takes the look of the state; the disabled state keeps the look
    // the tab had.
    void setState(CustomTabItemState state);

    // The colour of the icon and title as shown now.
    QColor contentColor() const;
    QColor backgroundColor() const { return m_background; }
    // A ring in the highlight colour shows where the keyboard is.
    void setFocusRingShown(bool shown);
    qreal contentOpacity() const { return m_contentOpacity; }

    template<class Delegate>
    void setDelegate(Delegate* delegate)
    {
        m_delegate.set(delegate);
    }
    void setDelegate(std::nullptr_t) { m_delegate.set(nullptr); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void updateAppearance(CustomTabItemState state);
    QFont titleFont() const;
    QRectF imageRect() const;
    QRectF titleRect() const;
    const QPixmap& tintedImage(const QColor& color) const;

    const QPixmap m_image;
    const QString m_text;
    const QColor m_notSelectedColor;
    const QColor m_selectedColorLightMode;
    const QColor m_selectedColorDarkMode;
    int m_tag = 0;
    CustomTabItemState m_state = CustomTabItemState::notSelected;
    // The look last shown: the state, unless the state is disabled.
    CustomTabItemState m_appearance = CustomTabItemState::notSelected;
    QColor m_background = Qt::transparent;
    qreal m_contentOpacity = 1.0;
    bool m_focusRingShown = false;
    mutable QColor m_tintColor;
    mutable QPixmap m_tintedImage;
    WeakDelegate<CustomTabItemDelegate> m_delegate;
};

} // namespace orvel
