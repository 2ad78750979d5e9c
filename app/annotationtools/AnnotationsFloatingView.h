#pragma once

#include "app/annotationtools/AnnotationsButton.h"
#include "app/annotationtools/AnnotationsColorView.h"
#include "app/annotationtools/AnnotationsFloatingViewDelegate.h"
#include "app/annotationtools/AnnotationsPlate.h"
#include "app/core/utilities/WeakDelegate.h"

#include <QColor>
#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

namespace orvel {

// The floating tool palette: a capsule with a button per tool and a round
// swatch of the current colour that opens the colour picker. In a row the
// swatch comes first, in a column last. It only shows and reports: the host
// tells it the tool and the colour, and a pressed tool goes to the delegate.
class AnnotationsFloatingView final : public QWidget {
    Q_OBJECT

public:
    static constexpr qreal cornerRadius = AnnotationsPlate::cornerRadius;
    static constexpr QSize horizontalSize{255, 36};
    static constexpr QSize verticalSize{36, 235};
    static constexpr int swatchSide = 23;
    static constexpr int toolHeight = 16;
    static constexpr int toolSpacing = 10;
    // Between the swatch and the tools.
    static constexpr int swatchSpacing = 15;
    // From the top of a column to its first tool.
    static constexpr int columnTop = 15;

    explicit AnnotationsFloatingView(Qt::Orientation orientation = Qt::Vertical, QWidget* parent = nullptr);

    Qt::Orientation orientation() const { return m_orientation; }

    template<class Delegate>
    void setDelegate(Delegate* delegate) { m_delegate.set(delegate); }
    void clearDelegate() { m_delegate.set(nullptr); }
    AnnotationsFloatingViewDelegate* delegate() const { return m_delegate.get(); }

    // Called when the colour swatch is pressed.
    std::function<void()> colorPickerPressed;

    // The swatch showing the current colour; always ringed white.
    AnnotationsColorView* roundView() const { return m_roundView; }
    QColor roundViewColor() const;
    void setRoundViewColor(const QColor& color);

    // The tools in the order they stand: arrow, pen, rectangle, text,
    // obfuscate, highlight, number.
    const QList<AnnotationsButton*>& toolButtons() const { return m_toolButtons; }
    AnnotationsButton* toolButton(AnnotationMode mode) const;
    // Marks exactly the mode's tool as selected.
    void selectAnnotationMode(AnnotationMode mode);
    // Paints every tool white; which one is selected stays as it was.
    void resetButtonTints();
    // No tool selected, every tool white.
    void deselectTools();
    std::optional<AnnotationMode> selectedMode() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutStack();
    void toolPressed(AnnotationMode mode);

    const Qt::Orientation m_orientation;
    WeakDelegate<AnnotationsFloatingViewDelegate> m_delegate;
    QList<AnnotationsButton*> m_toolButtons;
    AnnotationsColorView* m_roundView = nullptr;
};

} // namespace orvel
