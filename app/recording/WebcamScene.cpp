/*
 * Runs the camera overlay from its first showing to its removal. showWebcam() makes the view or
 * switches the device of the one there is. Moves, resizes, snaps and changes of the selection all
 * end in setWebcamFrame(), which presents the frame at once or through an animation, and each
 * presented frame is published to WebcamPicture and as the interactive region. Frames are kept
 * y-up and flipped only at the widgets' edge. m_webcamFrame is the frame aimed at,
 * m_presentedFrame the one on screen, and the two differ while an animation runs.
 */
#include "app/recording/WebcamScene.h"

#include "app/core/system/SceneErrorHandlers.h"
#include "app/recording/WebcamSourceView.h"
#include "app/recording/WebcamStickyFrameTransformer.h"

#include "OrvelShared/foundation/extensions/StandardOutput.h"

#include <QScreen>

#include <array>
#include <cmath>

namespace orvel {

namespace {

// The knob sits on the overlay's corner that points into the selection.
WebcamKnobCorner knobCorner(WebcamStickyPlace place)
{
    switch (place) {
    case WebcamStickyPlace::rightBottomCorner:
    // The middle of an edge has two corners that point inwards; one is fixed for each edge.
    case WebcamStickyPlace::bottomEdgeMiddle:
        return WebcamKnobCorner::leftTop;
    case WebcamStickyPlace::rightTopCorner:
    case WebcamStickyPlace::rightEdgeMiddle:
        return WebcamKnobCorner::leftBottom;
    case WebcamStickyPlace::leftBottomCorner:
        return WebcamKnobCorner::rightTop;
    case WebcamStickyPlace::leftTopCorner:
    case WebcamStickyPlace::leftEdgeMiddle:
    case WebcamStickyPlace::topEdgeMiddle:
        return WebcamKnobCorner::rightBottom;
    }
    return WebcamKnobCorner::leftTop;
}

// The left half of the selection grown by the outline's reach on its outer
// sides.
QRectF halfLeftFrame(const QRectF& source)
{
    // The right edge lands on the middle of the selection whatever the offset: x - offset + (width
    // + 2 * offset) / 2 is x + width / 2.
    const qreal offset = WebcamScene::sourceFrameOffset;
    return {source.x() - offset, source.y() - offset, (source.width() + 2 * offset) / 2,
            source.height() + 2 * offset};
}

QRectF stickyFrame(WebcamStickyPlace place, const QRectF& source, const QSizeF& size)
{
    return {WebcamStickyFrameTransformer::origin(place, source, size), size};
}

} // namespace

WebcamStickyPlace WebcamSceneSettings::place() const
{
    // A stored number that names no place falls back to the left bottom corner.
    return webcamStickyPlace(stickyPlace.get()).value_or(WebcamStickyPlace::leftBottomCorner);
}

qreal WebcamSceneSettings::webcamSide() const
{
    const double side = webcamSizeDimensions.get();
    // A stored side of zero or less counts as unset.
    return side > 0 ? side : webcamDefaultSide;
}

WebcamScene::WebcamScene(std::unique_ptr<WebcamKnobs> knobs) : m_knobs(std::move(knobs))
{
    m_sessionManager.setRunningErrorHandler([this](const QString& description) { sessionDidFail(description); });
}

WebcamScene::~WebcamScene()
{
    // The knobs go first, while the view they were given still exists.
    m_knobs->removeKnobs();
    delete m_webcamView.data();
    WebcamPicture::shared().setPlacement(std::nullopt);
}

qreal WebcamScene::sourceHeight() const
{
    return m_sourceView ? m_sourceView->webcamSourceHeight() : 0;
}

QRectF WebcamScene::flipped(const QRectF& rect) const
{
    // Its own inverse, so it serves both directions. With a source height of 1000, a rectangle 200
    // high at y 100 goes to 1000 - 100 - 200 = 700, and from 700 back to 100.
    return {rect.x(), sourceHeight() - rect.y() - rect.height(), rect.width(), rect.height()};
}

void WebcamScene::showWebcam(const CaptureDevice& device)
{
    // A request made while a camera is being started or switched is dropped, not queued.
    if (m_webcamIsBeingConfigured)
        return;
    if (!m_webcamView) {
        presentWebcam(device);
        return;
    }
    if (m_sessionManager.currentCaptureDeviceId() == device.uniqueID) {
        printDebugLine(QStringLiteral("The same webcam device is already presented"));
        return;
    }
    m_webcamIsBeingConfigured = true;
    m_webcamView->setLoading(true);
    // The answer may come after the scene is gone, hence the guarded pointer.
    m_sessionManager.switchDevice(device, [scene = QPointer(this)](const std::optional<QString>& error) {
        if (!scene)
            return;
        if (error)
            scene->sessionDidFail(*error);
        // Tested again because sessionDidFail() hides the overlay and clears m_webcamView.
        if (scene->m_webcamView)
            scene->m_webcamView->setLoading(false);
        scene->m_webcamIsBeingConfigured = false;
    });
}

void WebcamScene::presentWebcam(const CaptureDevice& device)
{
    if (!m_sourceView)
        return;
    m_webcamIsBeingConfigured = true;
    const qreal side = m_settings.webcamSide();
    auto* view = new WebcamView(QRect(0, 0, int(side), int(side)));
    // Set before placeWebcam(), which takes the overlay's size from m_webcamFrame.
    m_webcamFrame = m_presentedFrame = QRectF(0, 0, side, side);
    m_knobs->setManagedView(view, {
        [scene = QPointer(this)](const QRectF& proposedFrame) {
            if (scene)
                scene->resizeWebcam(proposedFrame);
        },
        [scene = QPointer(this)] {
            if (scene && scene->m_webcamView)
                scene->snapToNearestStickyPlace(scene->m_webcamFrame);
        },
    });
    view->setDraggableEventClosure([scene = QPointer(this)](const DraggableEvent& event) {
        if (!scene || event.kind != DraggableEvent::Kind::mouseDragged)
            return;
        // The pointer moves with y downwards; the frame is reckoned upwards.
        scene->moveWebcam(QPointF(event.value.x(), -event.value.y()));
        // In sticky mode the knob comes back when the snap after the drag has ended.
        scene->m_knobs->removeKnobs();
    });
    // The view's own rectangle is ignored in favour of m_webcamFrame, which is y-up and not
    // rounded to whole pixels.
    view->setMovementCompletedClosure([scene = QPointer(this)](QRect) {
        if (!scene)
            return;
        printDebugLine(QStringLiteral("Movement completed"));
        scene->snapToNearestStickyPlace(scene->m_webcamFrame);
    });
    // Comes before the placing below, since addStickyKnob() and publishPlacement() read the view's
    // parent.
    m_sourceView->addToSelectionView(view);
    m_webcamView = view;

    const QRectF sourceFrame = flipped(m_sourceView->webcamSourceFrame());
    // Moving, resizing, snapping and toggling do nothing until this is set.
    m_lastSourceFrame = sourceFrame;
    placeWebcam(sourceFrame);
    addStickyKnob();
    view->setLoading(true);
    m_sessionManager.startSession(device, [scene = QPointer(this)](const std::optional<QString>& error) {
        if (scene)
            scene->sessionDidStart(error);
    });
    view->setDoubleClickPerformed([scene = QPointer(this)] {
        if (scene)
            scene->toggleMode();
    });
}

void WebcamScene::sessionDidStart(const std::optional<QString>& error)
{
    if (error) {
        sessionDidFail(*error);
        // Cleared after the failure is handled, so a showWebcam() call made during the handling is
        // still refused.
        m_webcamIsBeingConfigured = false;
        return;
    }
    m_webcamIsBeingConfigured = false;
    if (m_webcamView)
        m_webcamView->setLoading(false);
}

// The common end of a failed start, a failed switch and a failure while running: the error is
// shown if there is a presenter, then the overlay is removed and the session stopped.
void WebcamScene::sessionDidFail(const QString& description)
{
    if (m_errorPresenter)
        m_errorPresenter->showError(ErrorValue(description));
    hideWebcam();
}

void WebcamScene::hideWebcam(std::function<void()> completion)
{
    // Stopped first, so that no further animation step reaches the view being removed.
    if (m_frameAnimation)
        m_frameAnimation->stop();
    m_knobs->removeKnobs();
    if (m_webcamView) {
        m_webcamView->hide();
        // Deleted later from the event loop, so code still running in the view can return first.
        m_webcamView->deleteLater();
    }
    m_webcamView = nullptr;
    // With m_webcamView already null this only resets the flag, so the next overlay starts out
    // shown. It returns before publishing, which is why the placement and the region are cleared
    // here by hand.
    setWebcamHidden(false);
    WebcamPicture::shared().setPlacement(std::nullopt);
    Q_EMIT interactiveRegionChanged(QRegion());
    m_sessionManager.stopSession(std::move(completion));
}

void WebcamScene::removeKnobs()
{
    m_knobs->removeKnobs();
    // The interactive region includes the knobs, so it has to be published again without them.
    publishPlacement();
}

void WebcamScene::setMode(WebcamSceneMode mode)
{
    // Kept even without a view, as later frames and knobs depend on it.
    m_mode = mode;
    if (!m_webcamView)
        return;
    switch (mode) {
    case WebcamSceneMode::duet:
        m_knobs->removeKnobs();
        m_webcamView->setLayoutType(WebcamViewLayoutType::roundedCorners);
        break;
    case WebcamSceneMode::sticky:
        addStickyKnob();
        m_webcamView->setLayoutType(WebcamViewLayoutType::circular);
        break;
    }
    publishPlacement();
}

void WebcamScene::setWebcamHidden(bool hidden)
{
    // Set before addStickyKnob() is called, since that adds nothing while the flag is true.
    m_webcamHidden = hidden;
    if (!m_webcamView)
        return;
    m_webcamView->setHidden(hidden);
    if (hidden)
        m_knobs->removeKnobs();
    else
        addStickyKnob();
    publishPlacement();
}

void WebcamScene::addStickyKnob()
{
    // Only a visible overlay in sticky mode has a knob, and it needs the parent as the knob's
    // superview.
    if (m_mode != WebcamSceneMode::sticky || !m_webcamView || !m_webcamView->parentWidget() || m_webcamHidden)
        return;
    m_knobs->addKnob(m_webcamView->parentWidget(), knobCorner(m_settings.place()));
    publishPlacement();
}

// Runs the changes at once with a style set, which setWebcamFrame() picks up to start an animation
// instead of jumping. The completion runs when that animation reaches its end, or immediately if
// the changes started none. An animation stopped halfway doesn't emit finished(), so its
// completion is dropped.
void WebcamScene::animate(std::chrono::milliseconds duration, const QEasingCurve& timingFunction,
                          std::function<void()> changes, std::function<void()> completion)
{
    // Remembered to tell an animation started by the changes from one that was already running.
    const QPointer<QVariantAnimation> before = m_frameAnimation;
    m_animationStyle = AnimationStyle{duration, timingFunction};
    if (changes)
        changes();
    m_animationStyle.reset();
    if (!completion)
        return;
    if (m_frameAnimation && m_frameAnimation != before)
        connect(m_frameAnimation, &QVariantAnimation::finished, this, std::move(completion));
    else
        completion();
}

void WebcamScene::setWebcamFrame(const QRectF& frame)
{
    // A new frame replaces a running animation, and m_presentedFrame stays where that one had got
    // to.
    if (m_frameAnimation)
        m_frameAnimation->stop();
    if (!m_webcamView)
        return;
    m_webcamFrame = frame;
    // Only a visible sticky overlay stores its width. The half-selection width of duet mode, or
    // the side fitted to a selection that is too small, would otherwise overwrite the size to
    // return to.
    if (m_mode == WebcamSceneMode::sticky && !m_webcamHidden)
        m_settings.webcamSizeDimensions.set(frame.width());
    if (!m_animationStyle) {
        presentWebcamFrame(frame);
        return;
    }
    auto* animation = new QVariantAnimation(this);
    animation->setDuration(int(m_animationStyle->duration.count()));
    animation->setEasingCurve(m_animationStyle->timingFunction);
    // Starts from what is on screen, not from the former target, so an interrupted slide goes on
    // without a jump.
    animation->setStartValue(m_presentedFrame);
    animation->setEndValue(frame);
    connect(animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { presentWebcamFrame(value.toRectF()); });
    m_frameAnimation = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void WebcamScene::presentWebcamFrame(const QRectF& frame)
{
    if (!m_webcamView)
        return;
    m_presentedFrame = frame;
    // The order matters: the knobs follow the view's geometry, and the published region is read
    // from both.
    m_webcamView->setGeometry(flipped(frame).toRect());
    m_knobs->layoutKnobs();
    publishPlacement();
}

void WebcamScene::publishPlacement()
{
    // A hidden overlay must leave the movie and the interactive region too, so both are cleared.
    if (!m_webcamView || m_webcamHidden) {
        WebcamPicture::shared().setPlacement(std::nullopt);
        Q_EMIT interactiveRegionChanged(QRegion());
        return;
    }
    const QWidget* host = m_webcamView->parentWidget();
    const QScreen* screen = host ? host->screen() : nullptr;
    // Makes the host's origin relative to its screen. With a screen starting at x 1920 and a host
    // at global x 2020, it is 100.
    const QPointF hostOrigin = host && screen ? QPointF(host->mapToGlobal(QPoint()) - screen->geometry().topLeft())
                                              : QPointF();
    // Uses the presented frame, so the camera in the movie follows the overlay through an
    // animation.
    WebcamPicture::shared().setPlacement(WebcamPlacement{flipped(m_presentedFrame).translated(hostOrigin),
                                                         m_webcamView->layoutType()});
    Q_EMIT interactiveRegionChanged(interactiveRegion());
}

QRegion WebcamScene::interactiveRegion() const
{
    if (!m_webcamView || m_webcamHidden)
        return {};
    return QRegion(m_webcamView->geometry()) + m_knobs->region();
}

// In duet mode the overlay fills the left half again. In sticky mode a first or resized selection
// goes through placeWebcam(), which checks the room, while a selection that only moved keeps the
// overlay's size and place.
void WebcamScene::sourceFrameDidChange(const QRectF& frame)
{
    const QRectF source = flipped(frame);
    if (m_webcamView) {
        if (m_mode == WebcamSceneMode::duet) {
            setMode(WebcamSceneMode::duet);
            setWebcamFrame(halfLeftFrame(source));
        } else if (!m_lastSourceFrame) {
            m_lastSourceFrame = source;
            placeWebcam(source);
            addStickyKnob();
        } else if (source.size() != m_lastSourceFrame->size()) {
            placeWebcam(source);
        } else {
            setWebcamFrame(stickyFrame(m_settings.place(), source, m_webcamFrame.size()));
        }
    }
    // Updated last, because the branches above compare with the former frame.
    m_lastSourceFrame = source;
}

// Tries the overlay at its present size first, then at the side fitted to the selection, and
// otherwise hides it and tells the delegate.
void WebcamScene::placeWebcam(const QRectF& sourceFrame)
{
    const WebcamStickyPlace place = m_settings.place();
    const QSizeF size = m_webcamView ? m_webcamFrame.size() : QSizeF();
    const qreal margin = WebcamStickyFrameTransformer::margin;
    const QRectF frame = stickyFrame(place, sourceFrame, size);
    // Touching the inset edge still counts as inside. With a margin of 10, a selection of 400 by
    // 300 leaves 380 by 280, so a square of up to 280 can pass.
    if (sourceFrame.adjusted(margin, margin, -margin, -margin).contains(frame)) {
        setWebcamFrame(frame);
        return;
    }
    // A selection under twice the margin has no room at all: the side is
    // kept above zero and the overlay goes.
    const bool hasRoom = std::min(sourceFrame.width(), sourceFrame.height()) - 2 * margin > 0;
    const qreal side = WebcamStickyFrameTransformer::fittedSide(sourceFrame);
    const QRectF fitted = stickyFrame(place, sourceFrame, QSizeF(side, side));
    if (hasRoom && m_webcamFrame.width() > mininumWebcamSide && m_webcamFrame.height() > mininumWebcamSide) {
        setWebcamFrame(fitted);
        return;
    }
    // Hidden before the frame is set, so that the fitted side is not stored as the overlay's size.
    setWebcamHidden(true);
    setWebcamFrame(fitted);
    if (WebcamSceneDelegate* delegate = m_delegate.get())
        delegate->webcamViewDidClose();
}

void WebcamScene::moveWebcam(QPointF delta)
{
    if (!m_lastSourceFrame)
        return;
    // Works from the target frame, so successive deltas add up without the rounding of the
    // widget's geometry.
    setWebcamFrame(m_framesTransformer.clampedFrame(m_webcamFrame.translated(delta), *m_lastSourceFrame));
}

void WebcamScene::snapToNearestStickyPlace(const QRectF& frame)
{
    // Duet mode has no sticky places, so a finished drag leaves the overlay where it is.
    if (m_mode != WebcamSceneMode::sticky || !m_lastSourceFrame)
        return;
    const QRectF source = *m_lastSourceFrame;
    constexpr std::array kPlaces{
        WebcamStickyPlace::rightBottomCorner, WebcamStickyPlace::rightTopCorner,
        WebcamStickyPlace::rightEdgeMiddle,   WebcamStickyPlace::leftBottomCorner,
        WebcamStickyPlace::leftTopCorner,     WebcamStickyPlace::leftEdgeMiddle,
        WebcamStickyPlace::topEdgeMiddle,     WebcamStickyPlace::bottomEdgeMiddle,
    };
    const auto distance = [&](WebcamStickyPlace place) {
        const QPointF offset = stickyFrame(place, source, frame.size()).center() - frame.center();
        return QPointF(std::abs(offset.x()), std::abs(offset.y()));
    };
    WebcamStickyPlace nearest = kPlaces.front();
    QPointF nearestDistance = distance(nearest);
    for (const WebcamStickyPlace place : kPlaces) {
        const QPointF placeDistance = distance(place);
        if (placeDistance.x() < nearestDistance.x() || placeDistance.y() < nearestDistance.y()) {
            nearest = place;
            nearestDistance = placeDistance;
        }
    }
    // Stored before the animation, as addStickyKnob() in the completion reads the place to choose
    // the knob's corner.
    m_settings.stickyPlace.set(int(nearest));
    const QPointer scene(this);
    animate(
        snapDuration, QEasingCurve::OutQuad,
        [scene, nearest, source, size = frame.size()] {
            if (scene)
                scene->setWebcamFrame(stickyFrame(nearest, source, size));
        },
        [scene] {
            if (scene) {
                scene->addStickyKnob();
                scene->m_knobs->layoutKnobs();
            }
        });
}

void WebcamScene::resizeWebcam(const QRectF& proposedFrame)
{
    if (!m_lastSourceFrame)
        return;
    // A returned value means refusal: the proposal is dropped and the overlay keeps its last
    // accepted frame.
    if (m_framesTransformer.validateResizedFrame(proposedFrame, *m_lastSourceFrame))
        return;
    setWebcamFrame(proposedFrame);
}

void WebcamScene::toggleMode()
{
    if (!m_lastSourceFrame)
        return;
    const QRectF source = *m_lastSourceFrame;
    if (m_mode == WebcamSceneMode::duet) {
        setMode(WebcamSceneMode::sticky);
        // The size from before duet mode, which setWebcamFrame() did not overwrite while that mode
        // was on.
        const QSizeF size(m_settings.webcamSide(), m_settings.webcamSide());
        // The changes run before animate() returns, so capturing this needs no guard.
        animate(snapDuration, QEasingCurve::OutQuad,
                [this, source, size] { setWebcamFrame(stickyFrame(m_settings.place(), source, size)); });
    } else {
        animate(snapDuration, QEasingCurve::OutQuad, [this, source] {
            // The mode changes before the frame, or the duet width would be stored as the sticky
            // size.
            setMode(WebcamSceneMode::duet);
            setWebcamFrame(halfLeftFrame(source));
        });
    }
}

} // namespace orvel
