#pragma once

#include <QWidget>

#include <chrono>

namespace orvel {

// A time line with two handles that choose a range of a movie, in
// milliseconds, and a playhead that marks the picture shown. The handles are
// dragged with the mouse; with the keyboard Shift and the arrow keys move the
// active handle by a step (Page Up and Page Down by ten), Home and End send it
// to the ends, and Tab passes from the start handle to the end handle. The
// plain arrow keys are left to the window. The handles
// never cross. The playhead is dragged by its line, anywhere on the line.
class VideoRangeSlider final : public QWidget {
    Q_OBJECT

public:
    enum class Handle { start, end };

    static constexpr std::chrono::milliseconds step{100};

    explicit VideoRangeSlider(QWidget* parent = nullptr);

    // Puts the handles on the ends of the new length, the playhead at its
    // start.
    void setDuration(std::chrono::milliseconds duration);
    std::chrono::milliseconds duration() const { return m_duration; }
    std::chrono::milliseconds start() const { return m_start; }
    std::chrono::milliseconds end() const { return m_end; }
    Handle activeHandle() const { return m_activeHandle; }
    std::chrono::milliseconds playhead() const { return m_playhead; }
    // Moves the playhead, kept on the line, without telling anyone.
    void setPlayhead(std::chrono::milliseconds time);

    QSize sizeHint() const override;

signals:
    // The handle moved to the time.
    void handleMoved(std::chrono::milliseconds time);
    // The user dragged the playhead to the time.
    void playheadMoved(std::chrono::milliseconds time);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    QRectF groove() const;
    qreal position(std::chrono::milliseconds time) const;
    std::chrono::milliseconds time(qreal x) const;
    QRectF handleRect(Handle handle) const;
    void moveActiveHandle(std::chrono::milliseconds to);
    void dragPlayhead(std::chrono::milliseconds to);

    std::chrono::milliseconds m_duration{0};
    std::chrono::milliseconds m_start{0};
    std::chrono::milliseconds m_end{0};
    std::chrono::milliseconds m_playhead{0};
    Handle m_activeHandle = Handle::start;
    enum class Drag { none, handle, playhead };
    Drag m_dragging = Drag::none;
};

} // namespace orvel
