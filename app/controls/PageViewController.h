#pragma once

#include "app/controls/PageControl.h"
#include "app/core/utilities/WeakDelegate.h"

#include "app/core/utilities/Once.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <chrono>
#include <functional>
#include <optional>

namespace orvel {

class PageController;
class PageViewController;

class PageViewControllerDelegate {
public:
    virtual ~PageViewControllerDelegate() = default;
    virtual void pageViewControllerDidSelectPageAt(PageViewController* controller, int index) = 0;
};

// Shows its pages one at a time, sliding between them, with a row of page
// indicators along the bottom edge. Pages that are slide pages (SlidePage)
// have their content animated when they are shown. In a right-to-left layout
// the pages are arranged in reverse, so the first page is the rightmost.
class PageViewController : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds titleSlideDuration{400};
    static constexpr std::chrono::milliseconds descriptionSlideDuration{800};
    static constexpr std::chrono::milliseconds imageSlideDuration{1200};

    explicit PageViewController(QWidget* parent = nullptr);
    ~PageViewController() override;

    template<class Delegate>
    void setDelegate(Delegate* delegate)
    {
        m_delegate.set(delegate);
    }
    void setDelegate(std::nullptr_t) { m_delegate.set(nullptr); }

    // The pages in arranged order (reversed in a right-to-left layout). The
    // controller owns its pages; pages left out of a new list are deleted.
    const QList<QWidget*>& viewControllers() const { return m_viewControllers; }
    void setViewControllers(const QList<QWidget*>& pages);
    // Arranges the pages again from the list last given, and selects the
    // first of them.
    void reloadPages();

    int selectedIndex() const;
    // Slides to the page.
    void setSelectedIndex(int index);

    // The next page, back to the first after the last one in a left-to-right
    // layout; a right-to-left layout stops at its last page.
    void showNextPage();
    // The previous page; never wraps.
    void showPreviousPage();
    bool isFirstPage() const;
    bool isLastPage() const;
    bool isRightToLeft() const;

    bool showPageControl() const { return m_showPageControl; }
    void setShowPageControl(bool show);
    // Whether swiping pages; also whether the indicators take clicks when
    // they are made.
    bool userInteractionEnabled() const { return m_userInteractionEnabled; }
    void setUserInteractionEnabled(bool enabled);
    PageControl::Style pageIndicatorStyle() const { return m_pageIndicatorStyle; }
    void setPageIndicatorStyle(PageControl::Style style);
    // The indicators show only while the pointer is over the controller.
    bool pageControlRequiresMouseOver() const { return m_pageControlRequiresMouseOver; }
    void setPageControlRequiresMouseOver(bool required);
    // Keeps the pointer watched for arrow controls that owners may add.
    bool arrowControlsRequireMouseOver() const { return m_arrowControlsRequireMouseOver; }
    void setArrowControlsRequireMouseOver(bool required);
    // The indicators lie over the pages, rather than in a band below them.
    bool overlayControls() const { return m_overlayControls; }
    void setOverlayControls(bool overlay);
    // The indicators' colour; the application's orange unless set.
    QColor tintColor() const;
    void setTintColor(const QColor& color);
    std::optional<QColor> backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(std::optional<QColor> color);

    // Run after the user picked a page on the indicators.
    void setOnPageControlValueSelected(std::function<void()> callback)
    {
        m_onPageControlValueSelected = std::move(callback);
    }

    PageControl* pageControl() const { return m_pageControl; }
    QWidget* pageArea() const;
    bool isTransitioning() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void setupPageControl();
    void updateBottomInset();
    void layoutAreas();
    void pageControlDidChangeSelection();
    void updateTrackingRect();
    void updatePageControlVisibility(bool hidden);
    void updatePageControl();
    void notifyDelegate();
    void didTransition(int index);
    void animateContent(QWidget* page);

    WeakDelegate<PageViewControllerDelegate> m_delegate;
    PageController* m_pageController;
    QPointer<PageControl> m_pageControl;
    int m_bottomInset = 0;
    bool m_tracking = false;
    bool m_mouseInside = false;
    Once m_once;
    std::function<void()> m_onPageControlValueSelected;
    QList<QWidget*> m_givenPages;
    QList<QWidget*> m_viewControllers;
    bool m_showPageControl = true;
    bool m_userInteractionEnabled = true;
    PageControl::Style m_pageIndicatorStyle = PageControl::Style::dot;
    bool m_pageControlRequiresMouseOver = false;
    bool m_arrowControlsRequireMouseOver = false;
    bool m_overlayControls = true;
    std::optional<QColor> m_tintColor;
    std::optional<QColor> m_backgroundColor;
};

} // namespace orvel
