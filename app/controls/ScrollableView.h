#pragma once

class QScrollArea;
class QWidget;

namespace orvel {

// For views whose content scrolls vertically: they keep a scroll view and its
// clip view, embed them with embedInScrollView() and pin their content with
// pinDocumentView(), then add what else their layout needs.
class ScrollableView {
public:
    virtual ~ScrollableView() = default;

    virtual QScrollArea* scrollView() const = 0;
    virtual QWidget* clipView() const = 0;

protected:
    // Makes the scroll view cover the view, less a band of -bottomOffset
    // along the bottom when the offset is negative, with a vertical scroller
    // and no background of its own; the clip view becomes its viewport.
    static void embedInScrollView(QWidget* view, QScrollArea* scrollView, QWidget* clipView, int bottomOffset);
    // Makes the document view the scroll view's content, as wide as the clip
    // view and as high as its own content, starting at the top.
    static void pinDocumentView(QWidget* documentView, QScrollArea* scrollView, QWidget* clipView);
};

} // namespace orvel
