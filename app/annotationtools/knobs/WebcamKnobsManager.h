#pragma once

#include "app/annotationtools/knobs/KnobsOptions.h"
#include "app/annotationtools/knobs/RoundKnob.h"
#include "app/annotationtools/knobs/WebcamKnobsManagerDelegate.h"
#include "app/core/utilities/WeakDelegate.h"

#include <QObject>
#include <QPointer>
#include <QSizeF>

#include <map>
#include <optional>
#include <vector>

namespace orvel {

// Round resize knobs on the corners and edge middles of a managed view. A drag
// on a knob becomes a proposed frame for the view, which the delegate applies
// or not; the manager never changes the view. The knobs belong in the managed
// view's parent, and the owner lays them out again whenever the view's frame
// changes. Main thread only.
class WebcamKnobsManager final : public QObject {
    Q_OBJECT

public:
    explicit WebcamKnobsManager(QSizeF knobSize, KnobsManagerOptions options, QObject* parent = nullptr);

    QWidget* webcamView() const { return m_webcamView; }
    void setWebcamView(QWidget* view) { m_webcamView = view; }

    template<class Delegate>
    void setDelegate(Delegate* delegate) { m_delegate.set(delegate); }
    WebcamKnobsManagerDelegate* delegate() const { return m_delegate.get(); }

    QSizeF knobSize() const { return m_knobSize; }
    const KnobsManagerOptions& options() const { return m_options; }

    // The knobs by side; none before knobs are added and after they are removed.
    const std::optional<std::map<ResizeSide, QPointer<RoundKnob>>>& knobs() const { return m_knobs; }

    // Puts a knob for each side into the superview, in order. Without
    // removeExisting the knobs added before stay on screen but are no longer
    // laid out or removed from here; a side named twice keeps its later knob.
    void addKnobs(QWidget* superview, const std::vector<ResizeSide>& sides, bool removeExisting);
    // Centres each knob on its point of the managed view's frame.
    void layoutKnobs();
    void removeKnobs();

private:
    void handle(ResizeSide side, const DraggableEvent& event);

    QPointer<QWidget> m_webcamView;
    WeakDelegate<WebcamKnobsManagerDelegate> m_delegate;
    QSizeF m_knobSize;
    std::optional<std::map<ResizeSide, QPointer<RoundKnob>>> m_knobs;
    KnobsManagerOptions m_options;
};

} // namespace orvel
