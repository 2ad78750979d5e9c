#pragma once

#include <QList>
#include <QParallelAnimationGroup>
#include <QWidget>

#include <chrono>

namespace orvel {

// The paging engine of the page view controller: a horizontal strip of pages
// of which one fills the area at a time. Changing the page slides the strip;
// horizontal scrolling (a touchpad swipe or a tilted wheel) pages too while
// scrolling is enabled.
class PageController : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds transitionDuration{300};

    explicit PageController(QWidget* parent = nullptr);

    // The pages in arranged order; they become children of the controller and
    // the first one is selected.
    void setPages(const QList<QWidget*>& pages);
    const QList<QWidget*>& pages() const { return m_pages; }

    int selectedIndex() const { return m_selectedIndex; }
    // Selects the page, clamped to the arranged ones; an animated change
    // slides the strip and reports didTransition() when it has arrived.
    void setSelectedIndex(int index, bool animated);
    void navigateForward();
    void navigateBack();
    bool isTransitioning() const;

    bool scrollingEnabled() const { return m_scrollingEnabled; }
    void setScrollingEnabled(bool enabled) { m_scrollingEnabled = enabled; }

signals:
    void didTransition(int index);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void placePages();
    void finishTransition();

    QList<QWidget*> m_pages;
    int m_selectedIndex = 0;
    bool m_scrollingEnabled = true;
    int m_scrolled = 0;
    QParallelAnimationGroup m_transition;
};

} // namespace orvel
