/*
 * Puts a strip of pages and an optional row of page indicators into one widget, and keeps the two
 * and the delegate in step. A change of page goes to the page controller; when its slide arrives,
 * didTransition() lays out the other slide pages, animates the content of the new one, marks it on
 * the indicators and tells the delegate. Indices here and in the delegate call count arranged
 * positions, which a right-to-left layout reverses, so the first page then has the highest index.
 * The indicator row may be absent at any moment, so the code that touches it checks the pointer
 * first.
 */
#include "app/controls/PageViewController.h"

#include "app/controls/AppColors.h"
#include "app/controls/PageController.h"
#include "app/controls/SlidePage.h"

#include "Platform/dispatch/MainQueue.h"

#include <QPainter>

#include <algorithm>

namespace orvel {

PageViewController::PageViewController(QWidget* parent)
    : QWidget(parent)
    , m_pageController(new PageController(this))
{
    assertMainThread("PageViewController");
    connect(m_pageController, &PageController::didTransition, this, &PageViewController::didTransition);
    // Comes after the page controller is made: filling in and laying out the indicators reads the
    // selected index from it and sets its geometry.
    setupPageControl();
}

PageViewController::~PageViewController() = default;

// Takes over the new list and drops the pages it no longer holds. Going from A, B, C to B, D
// deletes only A. The deletion is deferred to the event loop, so the old arranged list never holds
// a dead pointer: reloadPages() replaces it before this call returns.
void PageViewController::setViewControllers(const QList<QWidget*>& pages)
{
    for (QWidget* page : std::as_const(m_givenPages)) {
        if (!pages.contains(page))
            page->deleteLater();
    }
    m_givenPages = pages;
    reloadPages();
}

void PageViewController::reloadPages()
{
    assertMainThread("PageViewController::reloadPages");
    // Starts from the list as given, not from the arranged one; otherwise a second reload in a
    // right-to-left layout would reverse the pages back.
    m_viewControllers = m_givenPages;
    const int count = static_cast<int>(m_viewControllers.size());
    const bool reversed = isRightToLeft() && count >= 2;
    if (reversed)
        std::reverse(m_viewControllers.begin(), m_viewControllers.end());
    m_pageController->setPages(m_viewControllers);
    // One page has nowhere to swipe to; this stands until interaction is
    // switched anew.
    m_pageController->setScrollingEnabled(count >= 2);
    // setPages() selects index 0, which after the reversal is the last page. Given A, B, C, the
    // strip holds C, B, A, and index 2 brings A up, without a slide.
    if (reversed)
        m_pageController->setSelectedIndex(count - 1, false);
    updatePageControl();
}

int PageViewController::selectedIndex() const
{
    return m_pageController->selectedIndex();
}

void PageViewController::setSelectedIndex(int index)
{
    m_pageController->setSelectedIndex(index, true);
    // Reads the index back instead of using the argument, because the page controller clamps it:
    // asking for 7 with three pages must not mark an indicator that isn't there.
    if (m_pageControl)
        m_pageControl->setSelectedPage(m_pageController->selectedIndex());
}

bool PageViewController::isRightToLeft() const
{
    return layoutDirection() == Qt::RightToLeft;
}

// With three pages, the first is index 0 in a left-to-right layout and index 2 in a right-to-left
// one; isLastPage() mirrors this. A single page is both first and last.
bool PageViewController::isFirstPage() const
{
    if (isRightToLeft())
        return selectedIndex() + 1 == m_viewControllers.size();
    return selectedIndex() == 0;
}

bool PageViewController::isLastPage() const
{
    if (isRightToLeft())
        return selectedIndex() == 0;
    return selectedIndex() + 1 == m_viewControllers.size();
}

void PageViewController::showNextPage()
{
    assertMainThread("PageViewController::showNextPage");
    // In the reversed strip the next page lies at the lower index, so forward and back swap. Only
    // the left-to-right branch wraps: from index 2 of three pages it goes to 0.
    if (isRightToLeft())
        m_pageController->navigateBack();
    else if (isLastPage())
        setSelectedIndex(0);
    else
        m_pageController->navigateForward();
    // Tells the delegate at once, without waiting for the slide; didTransition() tells it again on
    // arrival. A delegate must therefore cope with hearing the same index twice.
    notifyDelegate();
}

void PageViewController::showPreviousPage()
{
    assertMainThread("PageViewController::showPreviousPage");
    if (isRightToLeft())
        m_pageController->navigateForward();
    else
        m_pageController->navigateBack();
    notifyDelegate();
}

bool PageViewController::isTransitioning() const
{
    return m_pageController->isTransitioning();
}

QWidget* PageViewController::pageArea() const
{
    return m_pageController;
}

void PageViewController::setShowPageControl(bool show)
{
    m_showPageControl = show;
    setupPageControl();
}

void PageViewController::setUserInteractionEnabled(bool enabled)
{
    m_userInteractionEnabled = enabled;
    m_pageController->setScrollingEnabled(enabled);
}

void PageViewController::setPageIndicatorStyle(PageControl::Style style)
{
    m_pageIndicatorStyle = style;
    if (m_pageControl)
        m_pageControl->setStyle(style);
}

void PageViewController::setPageControlRequiresMouseOver(bool required)
{
    m_pageControlRequiresMouseOver = required;
    updateTrackingRect();
    // The new requirement doubles as the hidden flag: turning it on puts the row away, turning it
    // off brings it back. From then on enterEvent() and leaveEvent() switch it.
    updatePageControlVisibility(required);
}

void PageViewController::setArrowControlsRequireMouseOver(bool required)
{
    m_arrowControlsRequireMouseOver = required;
    updateTrackingRect();
}

void PageViewController::setOverlayControls(bool overlay)
{
    m_overlayControls = overlay;
    updateBottomInset();
}

QColor PageViewController::tintColor() const
{
    return m_tintColor.value_or(AppColors::appOrangeColor(appearanceOf(*this)));
}

void PageViewController::setTintColor(const QColor& color)
{
    m_tintColor = color;
    if (m_pageControl)
        m_pageControl->setColor(color);
}

void PageViewController::setBackgroundColor(std::optional<QColor> color)
{
    m_backgroundColor = color;
    update();
}

// Makes or deletes the row only when the wish and the present state differ, so repeated calls
// change nothing. A new row gets the stored colour, style and enabled state, since the setters
// could not reach it while it was absent.
void PageViewController::setupPageControl()
{
    if (m_showPageControl && !m_pageControl) {
        m_pageControl = new PageControl(this);
        m_pageControl->setColor(tintColor());
        m_pageControl->setStyle(m_pageIndicatorStyle);
        m_pageControl->setEnabled(m_userInteractionEnabled);
        connect(m_pageControl, &PageControl::triggered, this, &PageViewController::pageControlDidChangeSelection);
        m_pageControl->show();
        // Follows show(), which would otherwise undo the hiding of a row that waits for the
        // pointer.
        updatePageControlVisibility(false);
        updatePageControl();
        updateBottomInset();
    } else if (!m_showPageControl && m_pageControl) {
        // The guarded pointer turns null with the deletion, so updateBottomInset() finds no row
        // and gives the band back to the pages.
        delete m_pageControl;
        updateBottomInset();
    }
}

// Below the pages the indicators need a band three indicators high, unless
// they lie over the pages.
void PageViewController::updateBottomInset()
{
    m_bottomInset = m_pageControl && !m_overlayControls ? qRound(3 * m_pageControl->indicatorSize()) : 0;
    layoutAreas();
}

// The indicator row is one indicator high and one indicator above the bottom
// edge, over the pages.
void PageViewController::layoutAreas()
{
    m_pageController->setGeometry(0, 0, width(), std::max(0, height() - m_bottomInset));
    if (m_pageControl) {
        // With an indicator size of 8 and a height of 300, the row spans 284 to 292, leaving 8
        // below it. Without overlay the band is 24 high and the pages end at 276, which leaves 8
        // above the row as well.
        const int size = qRound(m_pageControl->indicatorSize());
        m_pageControl->setGeometry(0, height() - 2 * size, width(), size);
        m_pageControl->raise();
    }
}

void PageViewController::pageControlDidChangeSelection()
{
    setSelectedIndex(m_pageControl->selectedPage());
    notifyDelegate();
    if (m_onPageControlValueSelected)
        m_onPageControlValueSelected();
}

// The controller hears the pointer come and go only while something needs it.
void PageViewController::updateTrackingRect()
{
    const bool needed = m_pageControlRequiresMouseOver || m_arrowControlsRequireMouseOver;
    if (needed && !m_tracking) {
        m_tracking = true;
        // Enter and leave events are ignored while not tracking, so the stored value may be stale,
        // and a pointer already inside sends no new enter event. Hence the direct question.
        m_mouseInside = underMouse();
    } else if (!needed && m_tracking) {
        m_tracking = false;
    }
}

void PageViewController::updatePageControlVisibility(bool hidden)
{
    if (!m_pageControl)
        return;
    if (m_pageControlRequiresMouseOver)
        m_pageControl->setHidden(hidden || !m_mouseInside);
    else
        m_pageControl->setHidden(hidden);
}

void PageViewController::updatePageControl()
{
    if (!m_pageControl)
        return;
    m_pageControl->setNumberOfPages(static_cast<int>(m_viewControllers.size()));
    m_pageControl->setSelectedPage(m_pageController->selectedIndex());
}

void PageViewController::notifyDelegate()
{
    if (PageViewControllerDelegate* delegate = m_delegate.get())
        delegate->pageViewControllerDidSelectPageAt(this, m_pageController->selectedIndex());
}

void PageViewController::didTransition(int index)
{
    // The index must be valid in the arranged list, as at() does not tolerate one outside it.
    // Pages that are not slide pages are passed over.
    for (int other = 0; other < m_viewControllers.size(); ++other) {
        if (other == index)
            continue;
        if (auto* slide = dynamic_cast<SlidePage*>(m_viewControllers.at(other)))
            slide->layoutContent();
    }
    animateContent(m_viewControllers.at(index));
    if (m_pageControl)
        m_pageControl->setSelectedPage(index);
    notifyDelegate();
}

// The title, then the description, then the image slide in from the page's
// right edge, each taking longer than the one before.
void PageViewController::animateContent(QWidget* page)
{
    auto* slide = dynamic_cast<SlidePage*>(page);
    if (!slide)
        return;
    // All three parts share one distance, so the longer durations make them slower: across 600
    // pixels the title averages 1.5 pixels a millisecond, the image 0.5.
    const qreal offset = page->width();
    slide->animate(slide->titleView(), QStringLiteral("title"), offset, titleSlideDuration);
    slide->animate(slide->descriptionView(), QStringLiteral("desc"), offset, descriptionSlideDuration);
    slide->animate(slide->imageView(), QStringLiteral("image"), offset, imageSlideDuration);
}

void PageViewController::paintEvent(QPaintEvent*)
{
    if (!m_backgroundColor)
        return;
    QPainter painter(this);
    painter.fillRect(rect(), *m_backgroundColor);
}

void PageViewController::resizeEvent(QResizeEvent*)
{
    layoutAreas();
}

// The page shown first slides its content in once, when the controller
// first appears.
void PageViewController::showEvent(QShowEvent*)
{
    m_once.run([this] {
        if (!m_viewControllers.isEmpty())
            animateContent(m_viewControllers.at(selectedIndex()));
    });
}

void PageViewController::enterEvent(QEnterEvent*)
{
    if (!m_tracking)
        return;
    m_mouseInside = true;
    if (m_pageControlRequiresMouseOver)
        updatePageControlVisibility(false);
}

void PageViewController::leaveEvent(QEvent*)
{
    if (!m_tracking)
        return;
    m_mouseInside = false;
    if (m_pageControlRequiresMouseOver)
        updatePageControlVisibility(true);
}

void PageViewController::changeEvent(QEvent* event)
{
    // The default orange depends on the appearance, so it is worked out anew when the palette
    // changes; a colour set by the owner comes back unchanged.
    if (event->type() == QEvent::PaletteChange && m_pageControl)
        m_pageControl->setColor(tintColor());
    QWidget::changeEvent(event);
}

} // namespace orvel
