#pragma once

#include "app/controls/SlidePage.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

class QAbstractAnimation;
class QLabel;

namespace orvel {

class OnScreenPicture;

// One slide of the sign-in carousel: a picture in a band along the top, a
// title under it and a description of up to three lines. When the slide is
// shown the three slide in from the right while they fade in.
class PageView : public QWidget, public SlidePage {
    Q_OBJECT

public:
    static constexpr QSize fittingSize{345, 174};
    // How far the texts keep from either side: the popover's margin, as its
    // gear button keeps it.
    static constexpr int textInset = 10;

    PageView(const QString& imagePath, const QString& title, const QString& description, QWidget* parent = nullptr);

    QWidget* titleView() const override;
    QWidget* descriptionView() const override;
    QWidget* imageView() const override;

    void layoutContent() override;
    void animate(QWidget* view, const QString& key, qreal offset, std::chrono::milliseconds duration) override;

    QSize sizeHint() const override { return fittingSize; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QRect restingFrame(const QWidget* view) const;

    OnScreenPicture* m_imageView;
    QLabel* m_titleView;
    QLabel* m_descriptionView;
    bool m_didLayout = false;
    QHash<QString, QPointer<QAbstractAnimation>> m_animations;
};

} // namespace orvel
