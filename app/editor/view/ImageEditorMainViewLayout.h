#pragma once

#include <QRect>
#include <QSize>

#include <optional>

namespace orvel {

// The three layouts of the editor's controls, from the roomiest down.
enum class ImageEditorMainViewMode { full, small, noControls };

// Where the editor's controls go in a main view of some size: the control bar
// (drag handle, tool palette, then the share, pick-filter and redact buttons)
// along the bottom edge when it fits with room to spare, only its buttons in
// the top right corner when it does not, and nothing when even those do not
// fit. Coordinates have their origin at the top left.
class ImageEditorMainViewLayout {
public:
    static constexpr int barSpacing = 3;
    static constexpr int buttonSide = 30;
    static constexpr int dragControlSide = 26;
    static constexpr int fullBarHeight = 36;
    // From the bar to the bottom edge, and from the recognise-text button to
    // the bottom and right edges.
    static constexpr int edgeInset = 7;
    static constexpr int ocrButtonSide = 27;
    // The small bar's distance from the right edge.
    static constexpr int smallBarInset = 5;
    // Between the colour picker and the bar.
    static constexpr int pickerGap = 5;
    static constexpr QSize undoRedoSize{100, 50};
    static constexpr int undoRedoTrailingInset = 10;

    // The buttons after the palette: share and redact, and pick-filter with
    // the experimental features on.
    ImageEditorMainViewLayout(int paletteWidth, bool experimentalFeatures);

    int buttonCount() const { return m_buttonCount; }
    // The bar with every control, handle and palette included.
    int fullWidth() const;
    // The least width and height that still shows any control.
    int minimum() const;
    // The least size that shows every control: the full bar, and room above
    // it for a colour picker of that size.
    QSize roomForAllControls(QSize pickerSize) const;

    ImageEditorMainViewMode mode(QSize size) const;
    QRect controlBarFrame(ImageEditorMainViewMode mode, QSize size) const;
    static QRect undoRedoFrame(QSize size);
    static QRect ocrButtonFrame(QSize size);

    // The colour picker over the palette when it fits in the bounds, else
    // under the bar, else nowhere.
    static std::optional<QRect> colorPickerFrame(const QRect& barFrame, QSize paletteSize, QSize pickerSize,
                                                 const QRect& bounds);

    // Where an image of that size shows in the bounds, centred. One that
    // fitted the bounds of its first layout showed there at its own size,
    // and grows and shrinks with the bounds from there: a picture that
    // filled its window keeps filling it, and a smaller one keeps its share
    // of it. A larger one takes the largest rectangle of its proportions.
    static QRect imageFrame(QSize imageSize, QSize bounds, QSize firstBounds);

private:
    int m_paletteWidth;
    int m_buttonCount;
};

} // namespace orvel
