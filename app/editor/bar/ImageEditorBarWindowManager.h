#pragma once

#include "app/editor/bar/ImageEditorBarView.h"

#include <QPointer>
#include <QRectF>

class QWidget;

namespace orvel {

// Keeps a bar window just above the editor window that has the keyboard
// focus. The editor manager shows the bar when a window takes the focus,
// removes it when the window loses it and lays it out when the window is
// resized; the bar follows the window's moves by itself.
class ImageEditorBarWindowManager {
public:
    static constexpr qreal barHeight = 30;
    // Room for the editing group with the close button and the drag handle
    // on their plates beside it, however small the editor.
    static constexpr qreal minimumBarWidth = 190;
    static constexpr qreal gapAboveEditor = 5;

    // Where the bar of an editor window with that frame goes on the screen's
    // free area: centred on it, as wide as it but never narrower than the
    // minimum, a little above its top edge; below its bottom edge where there
    // is no room above (a picture pinned at the top of the screen), and over
    // its top where there is none below either; moved sideways onto the area.
    static QRectF barFrame(const QRectF& editorFrame, const QRectF& screenArea);

    // Adds a bar window above the editor window, reporting to the delegate,
    // and keeps its view as the current one. A window that has a bar keeps
    // it, now reporting to the delegate.
    void showBar(QWidget& editorWindow, ImageEditorBarDelegate* delegate);
    // Hides and drops every bar window of the editor window.
    void removeBars(QWidget& editorWindow);
    // Moves every bar window of the editor window to its bar frame.
    void layoutBars(QWidget& editorWindow);

    // The bar shown last, while it lives; the crop scene puts its crop bar into it.
    ImageEditorBarView* currentBarView() const;

private:
    QPointer<ImageEditorBarView> m_currentBarView;
};

} // namespace orvel
