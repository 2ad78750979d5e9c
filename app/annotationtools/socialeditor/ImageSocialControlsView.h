#pragma once

#include <QWidget>

namespace orvel {

class CustomSliderView;

// The row of the social image editor's three sliders: padding, corner radius
// and shadow, centred.
class ImageSocialControlsView final : public QWidget {
    Q_OBJECT

public:
    explicit ImageSocialControlsView(QWidget* parent = nullptr);

    CustomSliderView* paddingSliderView() const { return m_paddingSliderView; }
    CustomSliderView* cornerRadiusSliderView() const { return m_cornerRadiusSliderView; }
    CustomSliderView* shadowSliderView() const { return m_shadowSliderView; }

private:
    CustomSliderView* m_paddingSliderView;
    CustomSliderView* m_cornerRadiusSliderView;
    CustomSliderView* m_shadowSliderView;
};

} // namespace orvel
