#include "app/controls/PageController.h"

#include <QPropertyAnimation>
#include <QWheelEvent>

#include <algorithm>
#include <cstdlib>
#include <tuple>

namespace orvel {

namespace {

// The wheel turns this far for one page: one notch of a wheel, or a short
// swipe on a touchpad.
constexpr int scrollPerPage = 120;

} // namespace

PageController::PageController(QWidget* parent)
    : QWidget(parent)
{
    connect(&m_transition, &QAbstractAnimation::finished, this, &PageController::finishTransition);
}

void PageController::setPages(const QList<QWidget*>& pages)
{
    m_transition.stop();
    m_transition.clear();
    m_pages = pages;
    for (QWidget* page : m_pages)
        page->setParent(this);
    m_selectedIndex = 0;
    placePages();
}

bool PageController::isTransitioning() const
{
    return m_transition.state() == QAbstractAnimation::Running;
}

void PageController::setSelectedIndex(int index, bool animated)
{
    const int clamped = m_pages.isEmpty() ? 0 : std::clamp(index, 0, static_cast<int>(m_pages.size()) - 1);
    if (clamped == m_selectedIndex)
        return;
    // A change during a transition starts from where the pages rest.
    m_transition.stop();
    m_transition.clear();
    const int previous = m_selectedIndex;
    m_selectedIndex = clamped;
    if (!animated || !isVisible()) {
        placePages();
        return;
    }

    // Later pages lie to the right: going forward the strip moves left.
    const int direction = clamped > previous ? 1 : -1;
    QWidget* leaving = m_pages.at(previous);
    QWidget* arriving = m_pages.at(clamped);
    arriving->setGeometry(rect().translated(direction * width(), 0));
    arriving->show();
    arriving->raise();
    for (auto [page, from, to] : {std::tuple{leaving, QPoint(0, 0), QPoint(-direction * width(), 0)},
                                   std::tuple{arriving, QPoint(direction * width(), 0), QPoint(0, 0)}}) {
        auto* slide = new QPropertyAnimation(page, "pos");
        slide->setStartValue(from);
        slide->setEndValue(to);
        slide->setDuration(static_cast<int>(transitionDuration.count()));
        slide->setEasingCurve(QEasingCurve::OutCubic);
        m_transition.addAnimation(slide);
    }
    m_transition.start();
}

void PageController::navigateForward()
{
    setSelectedIndex(m_selectedIndex + 1, true);
}

void PageController::navigateBack()
{
    setSelectedIndex(m_selectedIndex - 1, true);
}

void PageController::finishTransition()
{
    placePages();
    emit didTransition(m_selectedIndex);
}

// The selected page fills the controller; the others rest hidden.
void PageController::placePages()
{
    for (int index = 0; index < m_pages.size(); ++index) {
        QWidget* page = m_pages.at(index);
        page->setGeometry(rect());
        page->setVisible(index == m_selectedIndex);
    }
}

void PageController::resizeEvent(QResizeEvent*)
{
    if (!isTransitioning())
        placePages();
}

void PageController::wheelEvent(QWheelEvent* event)
{
    // Switched off, the pages swallow the scrolling rather than pass it on.
    event->accept();
    if (!m_scrollingEnabled)
        return;
    const QPoint delta = event->angleDelta();
    if (std::abs(delta.x()) <= std::abs(delta.y()))
        return;
    m_scrolled += delta.x();
    // Scrolling towards the right (a negative delta) brings the next page.
    while (m_scrolled <= -scrollPerPage) {
        m_scrolled += scrollPerPage;
        navigateForward();
    }
    while (m_scrolled >= scrollPerPage) {
        m_scrolled -= scrollPerPage;
        navigateBack();
    }
}

} // namespace orvel
