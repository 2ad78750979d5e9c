/*
 * Lays out three titled sliders in one centred row and hands them out through accessors, leaving
 * their values and signals to the holder.
 */
#include "app/annotationtools/socialeditor/ImageSocialControlsView.h"

#include "app/annotationtools/socialeditor/CustomSliderView.h"
#include "OrvelShared/foundation/strings/Strings.h"

#include "OrvelUI/controls/StackView.h"

#include <QGridLayout>
#include <QLabel>

namespace orvel {

namespace {

CustomSliderView* titledSlider(const char* titleKey)
{
    auto* sliderView = new CustomSliderView;
    // Replaces the title the slider view is built with; the text is looked up once, at
    // construction.
    sliderView->textLabel()->setText(Strings::text(QString::fromLatin1(titleKey)));
    return sliderView;
}

} // namespace

ImageSocialControlsView::ImageSocialControlsView(QWidget* parent)
    : QWidget(parent)
    , m_paddingSliderView(titledSlider("filter_slider_view_padding"))
    , m_cornerRadiusSliderView(titledSlider("filter_slider_view_corner_radius"))
    , m_shadowSliderView(titledSlider("filter_slider_view_shadow"))
{
    auto* stack = StackView::horizontal(20, {m_paddingSliderView, m_cornerRadiusSliderView, m_shadowSliderView});
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // With this alignment the row keeps its own size in the middle of the cell instead of being
    // stretched to fill it.
    layout->addWidget(stack, 0, 0, Qt::AlignCenter);
}

} // namespace orvel
