/*
 * Builds the capture toolbar's controls in two stacked groups and places them by hand against the
 * widget's right edge. The constructor runs setupViews(), which creates the groups, makes this
 * object the delegate of the input and mode views and ends with a first layoutControls(). The mode
 * group and the palette are both positioned from the record group's geometry, so that group has to
 * be placed first.
 */
#include "app/capture/toolbars/EmbeddedToolbarViewController.h"

#include "app/annotationtools/AnnotationsFloatingColorPickerView.h"
#include "app/annotationtools/AnnotationsFloatingView.h"
#include "app/capture/toolbars/LoadingButton.h"
#include "app/capture/toolbars/ModeSelectionView.h"
#include "app/recording/InputSelectionView.h"

#include "OrvelUI/controls/StackView.h"

#include <QLayout>
#include <QPushButton>

namespace orvel {

EmbeddedToolbarViewController::EmbeddedToolbarViewController(QWidget* parent) : AnyToolbarViewController(parent)
{
    setupViews();
}

void EmbeddedToolbarViewController::setupViews()
{
    QWidget* shutter = makeShutterSlot();
    shutter->setFixedSize(shutterSize);
    m_recordGroup = StackView::vertical(6, {shutter, &pauseResumeButton()}, this);
    m_recordGroup->layout()->setAlignment(&pauseResumeButton(), Qt::AlignHCenter);
    pauseResumeButton().hide();
    annotationsView();
    m_modeGroup = StackView::vertical(4, {&inputSelectionView(), &modeSelectionView()}, this);
    inputSelectionView().setDelegate(this);
    modeSelectionView().setDelegate(this);
    colorsPickerView();
    connectColorPicker();
    applyShadows();
    layoutControls();
}

void EmbeddedToolbarViewController::layoutControls()
{
    // A layout request that comes before setupViews() has made the record group does nothing.
    if (!m_recordGroup)
        return;
    // The record group stands at the right edge a little above the middle,
    // the inputs and modes above it, the palette below it.
    const QSize record = m_recordGroup->sizeHint();
    // With a height of 550 the centre lies at 275 - 30 = 245.
    const int recordCentreY = height() / 2 - 30;
    m_recordGroup->setGeometry(width() - 5 - record.width(), recordCentreY - record.height() / 2, record.width(),
                               record.height());
    const int recordCentreX = m_recordGroup->geometry().center().x();
    const QSize modes = m_modeGroup->sizeHint();
    m_modeGroup->setGeometry(recordCentreX - modes.width() / 2, m_recordGroup->y() - groupSpacing - modes.height(),
                             modes.width(), modes.height());
    AnnotationsFloatingView& palette = annotationsView();
    const QSize paletteSize = palette.sizeHint();
    // QRect::bottom() is the last row inside the rectangle, so the added 1 makes the gap exactly
    // groupSpacing.
    palette.setGeometry(width() - 15 - paletteSize.width(), m_recordGroup->geometry().bottom() + 1 + groupSpacing,
                        paletteSize.width(), paletteSize.height());
}

QRect EmbeddedToolbarViewController::colorPickerFrame()
{
    // window() returns the widget itself when it is top-level; the frame is empty then.
    if (window() == this)
        return {};
    const QSize picker = colorsPickerView().sizeHint();
    const QRect dot = colorDotOnScreen();
    const int dotCentreY = dot.top() + dot.height() / 2;
    // A dot at top 300 and 20 high has its centre at 310, so a picker 100 high starts at 260.
    return QRect(QPoint(paletteOnScreen().left() - colorPickerGap - picker.width(), dotCentreY - picker.height() / 2),
                 picker);
}

void EmbeddedToolbarViewController::recordingDidStart()
{
    AnyToolbarViewController::recordingDidStart();
    if (window() != this)
        window()->resize(window()->width(), recordingWindowHeight);
}

} // namespace orvel
