/*
 * Puts a tab bar over a scrolling container and swaps the form in it when the tab bar reports a
 * selection. The reported tag is turned into a tab, the tab into its page, and the page makes the
 * new form, which replaces the old one before tabSelected goes out. The owner of the window can
 * then ask heightForWholeTab for the room the form needs and switch scrolling with setFormScrolls.
 */
#include "app/settings/SettingsTabbedViewController.h"

#include "app/settings/SettingsChildViewController.h"

#include <QFrame>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace orvel {

namespace {

// Should two pages name the same tab, the stable sort keeps them in the order given, and the
// lookup on selection takes the first.
QList<SettingsTabPage> inTabOrder(QList<SettingsTabPage> pages)
{
    std::stable_sort(pages.begin(), pages.end(),
                     [](const SettingsTabPage& a, const SettingsTabPage& b) { return a.tab < b.tab; });
    return pages;
}

QList<CustomItemModel> tabItems(const QList<SettingsTabPage>& pages)
{
    QList<CustomItemModel> items;
    for (const SettingsTabPage& page : pages)
        items.append({settingsTabIconImage(page.tab), settingsTabTitle(page.tab), static_cast<int>(page.tab)});
    return items;
}

} // namespace

// The tab bar's items are read from m_pages, so m_pages has to stay declared before
// m_customTabView.
SettingsTabbedViewController::SettingsTabbedViewController(QList<SettingsTabPage> pages, QWidget* parent)
    : QWidget(parent),
      m_pages(inTabOrder(std::move(pages))),
      m_customTabView(new CustomTabView(tabItems(m_pages), this)),
      m_scroller(new QScrollArea(this)),
      m_containerView(new QWidget(this))
{
    m_customTabView->setDelegate(this);

    auto* separator = new QFrame(this);
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);

    auto* containerLayout = new QVBoxLayout(m_containerView);
    containerLayout->setContentsMargins(0, 0, 0, 0);
    // A form taller than the window's room on a small screen scrolls under
    // the tab bar.
    m_scroller->setFrameShape(QFrame::NoFrame);
    m_scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroller->setWidgetResizable(true);
    // The form's controls take the keyboard, not the scrolling around them.
    m_scroller->setFocusPolicy(Qt::NoFocus);
    m_scroller->setWidget(m_containerView);
    m_scroller->viewport()->setAutoFillBackground(false);
    setFormScrolls(false);
    // Has to follow setWidget, which turns the filling on for the widget it takes.
    m_containerView->setAutoFillBackground(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, verticalMargin, 0, verticalMargin);
    layout->setSpacing(0);
    layout->addWidget(m_customTabView, 0, Qt::AlignHCenter);
    layout->addSpacing(separatorTop);
    layout->addWidget(separator);
    layout->addSpacing(formTop - separatorTop - separator->sizeHint().height());
    layout->addWidget(m_scroller, 1);
}

// Adds up the constructor's layout and must change with it: a tab bar of 60 and a form of 300 give
// 10 + 60 + 15 + 300 + 10 = 395.
int SettingsTabbedViewController::heightForWholeTab(int width) const
{
    if (!m_child)
        return 0;
    const int form = m_child->hasHeightForWidth() ? m_child->heightForWidth(width) : m_child->sizeHint().height();
    return verticalMargin + m_customTabView->sizeHint().height() + formTop + form + verticalMargin;
}

void SettingsTabbedViewController::select(SettingsTab tab)
{
    m_customTabView->select(static_cast<int>(tab));
}

void SettingsTabbedViewController::setFormScrolls(bool scrolls)
{
    m_scroller->setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

// A tag that names no tab, or a tab without a page, leaves the present form in place and emits
// nothing.
void SettingsTabbedViewController::customTabViewDidSelectItemWithTag(CustomTabView*, int tag)
{
    const std::optional<SettingsTab> tab = settingsTabFromRawValue(tag);
    if (!tab)
        return;
    const auto page = std::find_if(m_pages.cbegin(), m_pages.cend(),
                                   [&](const SettingsTabPage& candidate) { return candidate.tab == *tab; });
    if (page == m_pages.cend())
        return;
    setChild(page->makeViewController());
    emit tabSelected(*tab);
}

// The new form is already constructed when the old one is deleted, but it loads only afterwards.
// The child must not be null; the container owns it once it is in the layout.
void SettingsTabbedViewController::setChild(SettingsChildViewController* child)
{
    delete m_child;
    m_child = child;
    connect(child, &SettingsChildViewController::heightBeyondFormChanged, this,
            &SettingsTabbedViewController::tabHeightChanged);
    m_containerView->layout()->addWidget(child);
    child->load();
    // A widget added to a parent that is already visible stays hidden until it is shown.
    child->show();
}

} // namespace orvel
