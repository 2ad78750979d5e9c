#pragma once

#include <QIcon>
#include <QPixmap>
#include <QWidget>

namespace orvel {

// An icon's picture, drawn at the size it is shown at and centred in the
// widget, held only while the widget is on screen: a page of a carousel that
// is not shown, or a popover that is closed, keeps no pixels of it. Showing
// the widget again draws the picture again from the icon (for a vector
// picture, a millisecond). The widget's size hint is the picture's size,
// shown or not, so that layouts do not change with it.
class OnScreenPicture : public QWidget
{
    Q_OBJECT

public:
    // The picture is the icon's at its largest size within the bound,
    // keeping its aspect ratio.
    OnScreenPicture(const QIcon& icon, const QSize& bound, QWidget* parent = nullptr);

    // The picture drawn for the screen; null while the widget is hidden.
    const QPixmap& picture() const { return m_picture; }
    QSize pictureSize() const { return m_pictureSize; }

    QSize sizeHint() const override { return m_pictureSize; }
    QSize minimumSizeHint() const override { return m_pictureSize; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    const QIcon m_icon;
    const QSize m_pictureSize;
    QPixmap m_picture;
};

} // namespace orvel
