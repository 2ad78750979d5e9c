#pragma once

#include "app/annotationtools/AnnotationsFloatingColorPickerViewDelegate.h"
#include "app/core/utilities/WeakDelegate.h"

#include <QList>
#include <QWidget>

#include <optional>
#include <vector>

class QAbstractButton;

namespace orvel {

// The colour swatches of the annotation tools in a row or a column; the
// selected colour is ringed. Its size hint is the size its window needs.
class AnnotationsFloatingColorPickerView final : public QWidget {
    Q_OBJECT

public:
    static constexpr int swatchSide = 22;
    static constexpr int spacing = 6;
    static constexpr int padding = 7;

    AnnotationsFloatingColorPickerView(const std::vector<AnnotationColor>& colors, Qt::Orientation orientation,
                                       QWidget* parent = nullptr);

    Qt::Orientation orientation() const { return m_orientation; }

    template<class Delegate>
    void setDelegate(Delegate* delegate) { m_delegate.set(delegate); }

    const std::vector<AnnotationColor>& annotationColors() const { return m_colors; }
    // Rebuilds the swatches; no colour is selected afterwards.
    void setAnnotationColors(const std::vector<AnnotationColor>& colors);

    // Rings the colour's swatch; a colour not in the list rings none.
    void selectColor(const AnnotationColor& color);
    const std::optional<AnnotationColor>& selectedColor() const { return m_selected; }

    QAbstractButton* swatch(int index) const { return m_swatches.value(index); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void swatchPressed(int index);

    const Qt::Orientation m_orientation;
    WeakDelegate<AnnotationsFloatingColorPickerViewDelegate> m_delegate;
    std::vector<AnnotationColor> m_colors;
    QList<QAbstractButton*> m_swatches;
    std::optional<AnnotationColor> m_selected;
};

} // namespace orvel
