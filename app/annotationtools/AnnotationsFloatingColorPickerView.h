#pragma once

#include "app/annotationtools/AnnotationsColorView.h"
#include "app/annotationtools/AnnotationsFloatingColorPickerViewDelegate.h"
#include "app/core/utilities/WeakDelegate.h"

#include "OrvelShared/foundation/logging/LogService.h"
#include "OrvelUI/outside/CloseableOutside.h"
#include "Platform/container/ServiceContainer.h"

#include <QList>
#include <QWidget>

#include <optional>
#include <vector>

namespace orvel {

// The floating colour picker: a capsule of round swatches of the annotation
// colours in a row or a column. It only shows and reports: a pressed swatch
// goes to the delegate, and the host rings the current colour with
// selectColor(). A host may have it hide on a click elsewhere
// (addCloseOnOutsideClick).
class AnnotationsFloatingColorPickerView final : public QWidget, public CloseableOutside {
    Q_OBJECT

public:
    static constexpr int swatchSide = 23;
    static constexpr int spacing = 7;
    static constexpr QSize horizontalSize{162, 36};
    static constexpr QSize verticalSize{36, 162};

    explicit AnnotationsFloatingColorPickerView(const std::vector<AnnotationColor>& colors = {},
                                                Qt::Orientation orientation = Qt::Horizontal, QWidget* parent = nullptr);

    Qt::Orientation orientation() const { return m_orientation; }

    template<class Delegate>
    void setDelegate(Delegate* delegate) { m_delegate.set(delegate); }

    const std::vector<AnnotationColor>& annotationColors() const { return m_colors; }
    // Replaces the colours and rebuilds the swatches; none is ringed then.
    void setAnnotationColors(const std::vector<AnnotationColor>& colors);

    // Rings the swatch of the entry with the colour's id; an id not in the
    // list leaves the ring where it was.
    void selectColor(const AnnotationColor& color);
    // The entry whose swatch is ringed.
    std::optional<AnnotationColor> selectedColor() const;

    AnnotationsColorView* swatch(int index) const { return m_swatches.value(index); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutSwatches();
    void colorButtonPressed(int index);

    const Qt::Orientation m_orientation;
    LazyInjected<LogService> m_logService{QStringLiteral("logService")};
    WeakDelegate<AnnotationsFloatingColorPickerViewDelegate> m_delegate;
    std::vector<AnnotationColor> m_colors;
    QList<AnnotationsColorView*> m_swatches;
};

} // namespace orvel
