#pragma once

#include "app/editor/resize/ResizeSettingsView.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QWidget>

namespace orvel {

// The resize panel on screen: a dim veil over the whole editor view and the
// panel centred over it. Where the editor holds the panel whole, the panel
// stands on the veil; where the editor is smaller (a small cropped capture),
// the panel goes into a window of its own, centred over the editor and kept on
// the editor's screen, so that it is never cut. Each layout of the editor
// chooses again. The width field has the keyboard from the start. Main thread.
class ResizePanelPresentation final : public QObject {
public:
    // Room left around the panel on the veil.
    static constexpr int margin = 10;

    ResizePanelPresentation(QWidget& editorView, ResizeSettingsView& panel);
    // Takes the veil and the panel's window off the screen; the panel goes with them.
    ~ResizePanelPresentation() override;

    // Whether an editor view of that size holds the panel whole.
    static bool holdsWhole(const QSize& editorViewSize, const QSize& panelSize);
    // Where the panel's own window stands: centred over the editor's frame,
    // moved onto the screen's area where it would reach past it.
    static QRect windowFrame(const QSize& panelSize, const QRect& editorFrame, const QRect& screenArea);

    // After a new layout of the editor view: the veil covers it again, above
    // every control, and the panel stands where it is whole.
    void relayout();

    QWidget* veil() const { return m_veil; }
    // The panel's own window, while the editor is too small for it.
    QWidget* panelWindow() const { return m_panelWindow; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeOnVeil();
    void placeInWindow();
    void placeWindow();

    QWidget& m_editorView;
    QPointer<ResizeSettingsView> m_panel;
    QPointer<QWidget> m_veil;
    QPointer<QWidget> m_panelWindow;
};

} // namespace orvel
