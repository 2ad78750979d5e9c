#pragma once

#include "app/capture/SelectionPresetService.h"
#include "app/capture/SelectionViewDelegate.h"
#include "app/capture/SelectionViewFrameValidator.h"
#include "app/core/utilities/WeakDelegate.h"

#include "Platform/container/ServiceContainer.h"
#include "Platform/windows/InputOnlyWindow.h"

#include <QImage>
#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QVariantAnimation;

namespace orvel {

class RectangleKnob;

// How the frozen picture of the screen lies under the selection: showing
// only the selected area over it (part), or the whole screen (full).
enum class InitialImageMode { part, full };

// The full-screen selection overlay of one screen: the frozen picture of the
// screen, dimmed outside the selection, with a knob on each corner. Dragging
// inside the selection moves it, dragging a knob resizes it (in whole steps
// of the current preset's ratio, if it has one). It never makes a selection
// from nothing: the selection is handed in. During a recording it shows a
// border around the selection and a circle where the mouse is pressed.
//
// The view is its own window (see SelectionWindowControllerAssembler); its
// coordinates are the window's, which covers the screen. Without a
// compositing manager nothing can dim the live screen: the dimming is then
// painted over the backdrop, the screen as it was when the capture opened,
// and the window leaves a hole where the selection shows the live screen; a
// window that only takes input lies under that hole, so that a press there
// still moves the selection instead of reaching the program below. Without a
// backdrop either (a recording is on its way), the window is shaped to the
// selection's frame, the knobs and the circle. Main thread.
class SelectionView final : public QWidget {
    Q_OBJECT

public:
    static constexpr QSize knobSize{7, 7};
    static constexpr QSizeF mouseCircleSize{40, 40};
    static constexpr qreal dimmingOpacity = 0.4;
    static constexpr qreal borderWidth = 3;
    // How far the dimming and the border keep off the selection.
    static constexpr qreal outlineOutset = 1.5;
    static constexpr std::chrono::milliseconds selectionAnimationDuration{350};

    explicit SelectionView(const QRect& screenFrame, QWidget* parent = nullptr);
    ~SelectionView() override;

    template<class Delegate>
    void setDelegate(Delegate* delegate) { m_delegate.set(delegate); }
    // Held weakly; set before every placement.
    void setFrameValidator(std::weak_ptr<const SelectionViewFrameValidator> validator);

    QRectF selectionRect() const { return m_selectionRect; }

    // Places the selection (view coordinates), kept on the screen by the
    // frame validator when there is one; with notifyDelegate the delegate
    // hears of it in global coordinates and a part picture goes. The frozen
    // picture is placed with the first image given, never again.
    void updateSelection(const QRectF& rect, bool notifyDelegate, bool resetOverlay, const std::optional<QImage>& image,
                         InitialImageMode imageMode);
    // Moves the dimming and border to the rectangle, at once or animated.
    // Animated, the knobs go away during the move and the selection is set
    // at its end, before the completion.
    void updateSelectionPaths(const QRectF& rect, bool animated, std::function<void()> completion = {});

    void addKnobs();
    void removeKnobs();
    QList<RectangleKnob*> knobs() const;
    void removeInitialImage(bool onlyIfFull);
    bool showsInitialImage() const { return m_image.has_value(); }
    // How the frozen picture shown was placed; none when none is shown.
    std::optional<InitialImageMode> shownImageMode() const
    {
        return m_image ? m_initialImageMode : std::nullopt;
    }
    // The picture of the whole screen (the view's area) that the dimming
    // outside the selection is painted over where no compositing manager
    // dims the live screen. Kept when the frozen picture goes; removed once
    // a recording is on its way, which leaves the rest of the screen live.
    void setBackdrop(const QImage& picture);
    void removeBackdrop();
    bool hasBackdrop() const { return m_backdrop.has_value(); }

    // While annotating or recording, clicks go through the window.
    void setIgnoresMouseEvents(bool ignores);
    bool ignoresMouseEvents() const { return testAttribute(Qt::WA_TransparentForMouseEvents); }

    // Forgets all a capture left in the window (selection, picture, knobs,
    // border, circle, delegate), as a new view would start, so that the
    // hidden window can serve the next capture.
    void clearCapture();

    // The border around the selection, shown only while recording.
    void setBorderColor(const QColor& colour);
    void setBorderHidden(bool hidden);
    bool isBorderHidden() const { return m_borderHidden; }

    // The circle of a pressed mouse button (view coordinates).
    struct MouseCircle {
        QPointF center;
        QColor colour;
    };
    void addMouseCircle(const QPointF& center, const QColor& colour);
    void updateMouseCircle(const QPointF& center, const QColor& colour);
    void removeMouseCircle();
    const std::optional<MouseCircle>& mouseCircle() const { return m_mouseCircle; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void handlePress(const QPointF& position, const QPointF& globalPosition, int clickCount);
    void moveSelection(const QPointF& globalPosition);
    void resizeSelection(const QPointF& position);
    void layoutKnobs();
    void finishAnimatedUpdate(const QRectF& rect, const std::function<void()>& completion);
    // Whether the dimming can be seen: with a compositing manager, over the
    // full frozen picture or over the backdrop.
    bool showsDimming() const;
    // Whether the window covers the screen with what it paints: the dimming
    // blended by a compositing manager, or the full frozen picture.
    bool coversTheScreen() const;
    // The window's shape when the dimming cannot be seen.
    void updateShape();
    // Where the window shows the live screen inside the selection, the
    // input-only window takes the mouse for the view.
    void coverOpenSelection(const QRect& opening);
    void takeMouseOverOpenSelection(const InputOnlyWindow::MouseEvent& caught);
    QPointF screenOrigin() const;

    WeakDelegate<SelectionViewDelegate> m_delegate;
    std::weak_ptr<const SelectionViewFrameValidator> m_frameValidator;
    LazyInjected<SelectionPresetService> m_presetManager{QStringLiteral("selectionPresetsService")};
    QPointF m_selectionOriginPoint;
    QPointF m_selectionDestinationPoint;
    QRectF m_selectionRect;
    bool m_isResizingByEdgeCorner = false;
    std::optional<QPointF> m_lastMouseLocation;

    std::optional<QImage> m_image;
    QRectF m_imageFrame;
    bool m_initialImageAdded = false;
    std::optional<InitialImageMode> m_initialImageMode;
    std::optional<QImage> m_backdrop;

    // What the dimming covers, and the hole it leaves (the outset selection).
    QRectF m_overlayRect;
    QRectF m_maskRect;
    // The rectangle the border follows.
    QRectF m_outlineRect;
    QColor m_borderColour;
    bool m_borderHidden = true;
    bool m_hasPainted = false;
    std::optional<MouseCircle> m_mouseCircle;
    QPointer<QVariantAnimation> m_pathAnimation;
    bool m_compositing;
    std::unique_ptr<InputOnlyWindow> m_openSelectionInput;
};

} // namespace orvel
