#pragma once

#include <QScrollArea>

namespace orvel {

// A scroll area whose wheel and touchpad scrolling can be switched off. While
// off, wheel events over it (its scroll bars included) are swallowed: they
// scroll neither it nor any enclosing scroll area. Dragging the scroll bars
// and scrolling from code still work.
class ExtendedScrollView : public QScrollArea
{
    Q_OBJECT

public:
    explicit ExtendedScrollView(QWidget* parent = nullptr);

    bool scrollingEnabled() const { return m_scrollingEnabled; }
    void setScrollingEnabled(bool enabled);

protected:
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_scrollingEnabled = true;
};

} // namespace orvel
