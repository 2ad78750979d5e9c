#pragma once

#include "app/annotationtools/AnnotationsFloatingViewDelegate.h"
#include "app/core/utilities/WeakDelegate.h"

#include <QColor>
#include <QWidget>

#include <functional>
#include <map>
#include <optional>

class QAbstractButton;

namespace orvel {

// The annotation tool palette: a button per tool in a row or a column, and a
// round swatch of the current colour that opens the colour picker. The
// chosen tool is tinted; the others are white.
class AnnotationsFloatingView final : public QWidget {
    Q_OBJECT

public:
    static constexpr int buttonSide = 26;
    static constexpr int spacing = 2;
    static constexpr int padding = 5;
    static constexpr qreal cornerRadius = 10;
    // The tint of the chosen tool.
    static QColor selectedTint() { return QColor::fromRgbF(1.0f, 0.77f, 0.24f); }

    explicit AnnotationsFloatingView(Qt::Orientation orientation, QWidget* parent = nullptr);

    Qt::Orientation orientation() const { return m_orientation; }

    template<class Delegate>
    void setDelegate(Delegate* delegate) { m_delegate.set(delegate); }
    void clearDelegate() { m_delegate.set(nullptr); }
    AnnotationsFloatingViewDelegate* delegate() const { return m_delegate.get(); }

    // Called when the colour swatch is pressed.
    std::function<void()> colorPickerPressed;

    // The swatch showing the current colour.
    QAbstractButton* roundView() const { return m_roundView; }
    QColor roundViewColor() const { return m_roundColor; }
    void setRoundViewColor(const QColor& color);

    QAbstractButton* toolButton(AnnotationMode mode) const;
    // Tints the tool of the mode and whitens the others.
    void selectAnnotationMode(AnnotationMode mode);
    void resetButtonTints();
    const std::optional<AnnotationMode>& selectedMode() const { return m_selectedMode; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void toolPressed(AnnotationMode mode);

    const Qt::Orientation m_orientation;
    WeakDelegate<AnnotationsFloatingViewDelegate> m_delegate;
    std::map<AnnotationMode, QAbstractButton*> m_toolButtons;
    QAbstractButton* m_roundView = nullptr;
    QColor m_roundColor;
    std::optional<AnnotationMode> m_selectedMode;
};

} // namespace orvel
