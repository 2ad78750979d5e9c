/*
 * Sets up a scroll area inside a view and fits a document into it, leaving two event filters
 * behind to keep the sizes right. Each filter is a child of the widget it sizes and goes with it.
 * embedInScrollView() comes before pinDocumentView(), because the document becomes a child of the
 * viewport that the first call installs.
 */
#include "app/controls/ScrollableView.h"

#include "Platform/dispatch/MainQueue.h"

#include <QEvent>
#include <QScrollArea>
#include <QWidget>

#include <algorithm>

namespace orvel {

namespace {

// Keeps a widget covering its parent, less a band along the bottom.
class CoverParent : public QObject {
public:
    // The widget must already have its parent, since that is the object watched.
    CoverParent(QWidget* widget, int bottomOffset)
        : QObject(widget)
        , m_widget(widget)
        , m_bottomOffset(bottomOffset)
    {
        widget->parentWidget()->installEventFilter(this);
        place();
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_widget->parentWidget() && event->type() == QEvent::Resize)
            place();
        return false;
    }

private:
    void place()
    {
        const QSize parent = m_widget->parentWidget()->size();
        // The offset is added, so a negative one leaves the band: a parent 400 high with -40 gives
        // 360. A parent lower than the band gives 0, not a negative height.
        m_widget->setGeometry(0, 0, parent.width(), std::max(0, parent.height() + m_bottomOffset));
    }

    QWidget* m_widget;
    const int m_bottomOffset;
};

// Keeps a scroll area's content as wide as the clip view and as high as the
// content wants to be; the scroll area moves it to scroll.
class FollowClipWidth : public QObject {
public:
    FollowClipWidth(QWidget* document, QWidget* clipView)
        : QObject(document)
        , m_document(document)
        , m_clipView(clipView)
    {
        clipView->installEventFilter(this);
        document->installEventFilter(this);
        fit();
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A vertical scroll bar that takes width from the clip view also arrives here as a resize,
        // and the content is fitted to the narrower width.
        const bool clipResized = watched == m_clipView && event->type() == QEvent::Resize;
        const bool contentChanged = watched == m_document && event->type() == QEvent::LayoutRequest;
        if (clipResized || contentChanged)
            fit();
        return false;
    }

private:
    void fit()
    {
        const int width = m_clipView->width();
        const int wanted = m_document->hasHeightForWidth() ? m_document->heightForWidth(width)
                                                           : m_document->sizeHint().height();
        // A size hint is -1 for a widget with nothing to say about its height; the present height
        // then stays.
        m_document->resize(width, wanted >= 0 ? wanted : m_document->height());
    }

    QWidget* m_document;
    QWidget* m_clipView;
};

} // namespace

void ScrollableView::embedInScrollView(QWidget* view, QScrollArea* scrollView, QWidget* clipView, int bottomOffset)
{
    assertMainThread("ScrollableView::embedInScrollView");
    scrollView->setParent(view);
    scrollView->setFrameShape(QFrame::NoFrame);
    scrollView->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrollView->setAutoFillBackground(false);
    // Needs the parent set above. The reparenting also hid the scroll area, hence the show() at
    // the end.
    new CoverParent(scrollView, bottomOffset);

    scrollView->setViewport(clipView);
    clipView->setAutoFillBackground(false);
    scrollView->show();
}

void ScrollableView::pinDocumentView(QWidget* documentView, QScrollArea* scrollView, QWidget* clipView)
{
    assertMainThread("ScrollableView::pinDocumentView");
    // Leaves the document's size to FollowClipWidth, so the scroll area does not set it too.
    scrollView->setWidgetResizable(false);
    scrollView->setWidget(documentView);
    // The content paints its own background, or none.
    documentView->setAutoFillBackground(false);
    new FollowClipWidth(documentView, clipView);
}

} // namespace orvel
