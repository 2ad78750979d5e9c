/*
 * Keeps at most one annotation layer ready. The single-shot timer fills the empty slot, take()
 * empties it or makes a layer on the spot, and both take() and release() stop the timer first, so
 * that no layer is made after them unasked.
 */
#include "app/capture/AnnotationLayerKeeper.h"

#include "app/annotationtools/AnnotationWindowController.h"

#include "Platform/dispatch/MainQueue.h"

#include <QWidget>

namespace orvel {

AnnotationLayerKeeper::AnnotationLayerKeeper()
{
    m_makeAhead.setSingleShot(true);
    m_makeAhead.setInterval(makeAheadDelay);
    QObject::connect(&m_makeAhead, &QTimer::timeout, [this] {
        if (!m_layer)
            m_layer = make();
    });
}

// Defined here because unique_ptr needs the complete AnnotationWindowController to delete it, and
// the header only declares it.
AnnotationLayerKeeper::~AnnotationLayerKeeper() = default;

std::unique_ptr<AnnotationWindowController> AnnotationLayerKeeper::take()
{
    assertMainThread("AnnotationLayerKeeper::take");
    m_makeAhead.stop();
    if (std::unique_ptr<AnnotationWindowController> layer = std::move(m_layer))
        return layer;
    return make();
}

void AnnotationLayerKeeper::makeAheadSoon()
{
    if (!m_layer)
        m_makeAhead.start();
}

void AnnotationLayerKeeper::release()
{
    m_makeAhead.stop();
    m_layer.reset();
}

std::unique_ptr<AnnotationWindowController> AnnotationLayerKeeper::make()
{
    std::unique_ptr<AnnotationWindowController> layer = AnnotationWindowController::makeAnnotationWindowController();
    // The native window now, while nobody waits for it; it is mapped only
    // when the capture shows it.
    layer->window()->winId();
    return layer;
}

} // namespace orvel
