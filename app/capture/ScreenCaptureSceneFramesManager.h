#pragma once

#include "app/capture/SelectionViewFrameValidator.h"

#include <QPointer>
#include <QRectF>
#include <QScreen>

#include <optional>
#include <vector>

namespace orvel {

// Where the windows around a selection go on its screen, in Qt's global
// coordinates (y grows downwards).
struct SelectionLayout {
    static constexpr qreal headerHeight = 28;
    static constexpr qreal headerMinimumWidth = 27;
    static constexpr QSizeF bottomToolbarSize{630, 68};
    static constexpr QSizeF embeddedToolbarSize{85, 585};
    static constexpr QSizeF undoRedoSize{80, 40};
    static constexpr QSizeF sizeControlSize{28, 28};
    static constexpr QSizeF ocrToolbarSize{27, 27};

    QRectF selection;
    QRectF screen;
    // The part of the screen that panels and docks leave free; none stands
    // for the whole screen. The controls around the selection stay in it.
    QRectF available{};
    // The application's tray icon, which a tray that reserves no room shows
    // over the screen; none when unknown. The controls leave it uncovered.
    QRectF statusItem{};
    // The text being typed in the selection, which the copy-text button
    // leaves uncovered; none while no text is typed.
    QRectF typedText{};

    // 8 points above the selection, at its left edge, as wide as it (27 at
    // least; ending where the selection does where the size control is in
    // the way); below it where there is no room above, and inside its top,
    // clear of the size control, where there is none below either. Shown
    // also beside the embedded toolbar: it holds the pin button.
    QRectF selectionHeaderFrame() const;
    // Centred 4 points below the selection, moved sideways onto the screen.
    QRectF bottomToolbarFrame() const;
    // At the screen's right edge, 10 points in, centred vertically.
    QRectF embeddedToolbarFrame() const;
    // Off the selection, where a click meant for it cannot reach the
    // buttons: beside its right edge under the size control, beside its top
    // left corner, under or over its right end; where none of these is free,
    // the nearest place that is. Over a selection that leaves no room around
    // it, above the embedded toolbar.
    QRectF undoRedoFrame() const;
    // Beside the selection's top right corner, 5 points out; inside the
    // corner, 5 points from both edges, where there is no room beside it.
    QRectF sizeControlFrame() const;
    // Beside the selection's bottom right corner, 7 points out and below the
    // size control; where the toolbar or the screen's edge leaves no room
    // there, above the size control; inside the corner, 7 points from both
    // edges and left of the size control, where the selection holds it.
    // Where it would cover the text being typed, beside that text instead,
    // the shortest way.
    QRectF ocrToolbarFrame() const;

    // Whether the bottom toolbar would hang below the free part of the screen
    // or the header rise above it: then both give way to the embedded toolbar.
    bool shouldEmbedToolbar() const;
    // Whether the undo and redo buttons fit: the selection is more than twice
    // their window's width and height.
    bool canShowUndoRedo() const;

    // Whether the frame lies wholly on the screen; touching edges count.
    bool isInsideScreen(const QRectF& frame) const;
    // The frame moved onto the screen, its size kept. The left and bottom
    // edges go first, then what still sticks out beyond the right and top
    // edges as the frame was given: a frame larger than the screen keeps to
    // the left and hangs over the bottom.
    QRectF movedInsideScreen(const QRectF& frame) const;

private:
    QRectF freeArea() const { return available.isEmpty() ? screen : available; }
    // What a control must keep off: the tray icon and the toolbar shown.
    std::vector<QRectF> toolbarsAndTrayIcon() const;
    // Whether a control there lies in the free part of the screen, off the
    // obstacles.
    bool fits(const QRectF& frame, const std::vector<QRectF>& obstacles) const;
    // The first of the places that fits; where none does, the last of them
    // moved onto the free part of the screen and then, the shortest way,
    // beside whatever it still covers.
    QRectF firstFitting(const std::vector<QRectF>& places, const std::vector<QRectF>& obstacles) const;
};

// The capture scene's one frames manager: the selection (captureFrame) and
// its screen, the selection before the last change, and the layout of the
// windows around the selection. It keeps the selection overlay's selection
// on that screen. Owns no windows; main thread.
class ScreenCaptureSceneFramesManager final : public SelectionViewFrameValidator {
public:
    QScreen* selectedScreen() const { return m_selectedScreen; }
    void setSelectedScreen(QScreen* screen) { m_selectedScreen = screen; }
    // The frame of the selected screen; empty without one.
    QRectF mainFrame() const;

    QRectF captureFrame() const { return m_captureFrame; }
    // Remembers the frame it replaces unless that was the whole screen, so
    // that leaving the full-screen preset finds the selection before it.
    void setCaptureFrame(const QRectF& frame);
    std::optional<QRectF> lastCaptureFrame() const { return m_lastCaptureFrame; }
    // Where the text being typed lies (global coordinates); none while none is.
    void setTypedTextFrame(const std::optional<QRectF>& frame) { m_typedTextFrame = frame; }

    // The layout of the current selection on its screen.
    SelectionLayout layout() const;

    bool isFrameInsideScreen(const QRectF& frame) const override;
    QRectF frameMovedInsideScreen(const QRectF& frame) const override;

private:
    QPointer<QScreen> m_selectedScreen;
    QRectF m_captureFrame;
    std::optional<QRectF> m_lastCaptureFrame;
    std::optional<QRectF> m_typedTextFrame;
};

} // namespace orvel
