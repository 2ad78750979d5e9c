#pragma once

#include <QString>

#include <chrono>

class QWidget;

namespace orvel {

// A page whose title, description and image slide in when the page is
// shown. The sign-in slides implement it; the page view controller lays the
// content of hidden pages out again and animates the shown one.
class SlidePage {
public:
    virtual ~SlidePage() = default;

    virtual QWidget* titleView() const = 0;
    virtual QWidget* descriptionView() const = 0;
    virtual QWidget* imageView() const = 0;

    // Ends the running animations and places title, description and image
    // where they rest, fully opaque.
    virtual void layoutContent() = 0;
    // Slides one of the views in from `offset` to its right while it fades in;
    // the key names the animation.
    virtual void animate(QWidget* view, const QString& key, qreal offset, std::chrono::milliseconds duration) = 0;
};

} // namespace orvel
