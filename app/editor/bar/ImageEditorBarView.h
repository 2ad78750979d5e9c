#pragma once

#include "app/editor/bar/ImageEditorBarDelegate.h"
#include "app/editor/crop/CropSceneSettingsView.h"

#include <QPointer>
#include <QWidget>

#include <array>

class QPushButton;
class QLabel;

namespace orvel {

// The thin bar above an editor window: a close button at its left end, the
// handle the image is dragged out from at its right end and, with the
// experimental features on, the crop, rotate and resize buttons in the middle,
// which a running crop swaps for its own bar. It only reports presses.
class ImageEditorBarView final : public QWidget, public CropSceneSettingsView {
    Q_OBJECT

public:
    static constexpr int buttonSide = 20;
    static constexpr int dragAreaSide = 100;
    static constexpr int groupSpacing = 10;
    static constexpr int groupInset = 5;

    // The experimental group is built only when the setting is on now; a
    // later change shows in the next bar.
    explicit ImageEditorBarView(QWidget* parent = nullptr);

    // The editor's view model, which outlives the bar: the bar goes with the
    // editor window.
    void setDelegate(ImageEditorBarDelegate* delegate) { m_delegate = delegate; }
    ImageEditorBarDelegate* delegate() const { return m_delegate; }

    // Puts the crop bar in place of the editing group, centred; the bar
    // keeps it only as long as it lives.
    void showCropSettings(QWidget* cropBar) override;
    void hideCropSettings() override;

    // Where nothing shows through the bar's clear parts (no compositing
    // manager: they come out black), the close button and the handle's
    // picture stand in white on round dark plates, off the bar's ends.
    void setPaintsPlates(bool paintsPlates);
    bool paintsPlates() const { return m_paintsPlates; }

    // What of the bar is painted: its buttons (or their plates), the handle's
    // picture and the centred group or crop bar; the rest is clear.
    QRegion paintedRegion() const;

    QPushButton* closeButton() const { return m_closeButton; }
    QLabel* dragDropImageView() const { return m_dragDropImageView; }
    QWidget* dragDropAreaView() const { return m_dragDropAreaView; }
    // None while the experimental features were off when the bar was built.
    QWidget* centeredControlsView() const { return m_centeredControlsView; }
    QPushButton* cropButton() const { return m_cropButton; }
    QPushButton* rotateLeftButton() const { return m_rotateLeftButton; }
    QPushButton* rotateRightButton() const { return m_rotateRightButton; }
    QPushButton* resizePinnedButton() const { return m_resizePinnedButton; }

signals:
    // The bar was laid out anew, or the crop bar came or went.
    void paintedRegionChanged();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QPushButton* makeButton(const QString& imageName, const QColor& tint, void (ImageEditorBarDelegate::*action)());
    void buildEditingGroup();
    void layOut();
    void tintEnds();
    // The close button and the handle's picture.
    std::array<const QWidget*, 2> ends() const;
    QRect plateRect(const QWidget& icon) const;
    // Tells the delegate, if there is one.
    void report(void (ImageEditorBarDelegate::*action)());

    ImageEditorBarDelegate* m_delegate = nullptr;
    QPointer<QWidget> m_anotherContentView;
    QPushButton* m_closeButton = nullptr;
    QLabel* m_dragDropImageView = nullptr;
    QWidget* m_dragDropAreaView = nullptr;
    QWidget* m_centeredControlsView = nullptr;
    QPushButton* m_cropButton = nullptr;
    QPushButton* m_rotateLeftButton = nullptr;
    QPushButton* m_rotateRightButton = nullptr;
    QPushButton* m_resizePinnedButton = nullptr;
    bool m_paintsPlates = false;
};

} // namespace orvel
