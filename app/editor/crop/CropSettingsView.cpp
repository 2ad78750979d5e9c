/*
 * Lays out the crop bar and passes presses of its two buttons to the delegate. The delegate is
 * looked up at each press, so it can be set after construction, and a press without one does
 * nothing. The view takes no part in the crop itself and leaves the size label to whoever reaches
 * it through sizeLabel().
 */
#include "app/editor/crop/CropSettingsView.h"

#include "OrvelShared/foundation/strings/Strings.h"
#include "app/editor/crop/CustomNoImageButton.h"

#include <QHBoxLayout>
#include <QLabel>

namespace orvel {

CropSettingsView::CropSettingsView(QWidget* parent)
    : QWidget(parent),
      m_sizeLabel(new QLabel(QStringLiteral("500 * 200"), this)),
      m_cropButton(makeCustomButton(Strings::text(QStringLiteral("cropsettingsview_crop_btn")), this)),
      m_cancelButton(makeCustomButton(Strings::text(QStringLiteral("cropsettingsview_cancel_btn")), this))
{
    m_sizeLabel->setAlignment(Qt::AlignCenter);
    // The height of 20 is twice the border radius of 10, which makes the label's ends half
    // circles.
    m_sizeLabel->setFixedHeight(20);
    m_sizeLabel->setStyleSheet(
        QStringLiteral("QLabel { color: white; background: rgb(128, 128, 128); border-radius: 10px; "
                       "padding: 0 6px; }"));
    // Hidden explicitly, the label stays out of sight when the bar is shown, and the layout gives
    // it no room, so the two buttons stay centred.
    m_sizeLabel->hide();

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // This stretch and the one at the end share the spare width equally and so centre the buttons.
    layout->addStretch();
    layout->addWidget(m_cropButton);
    layout->addWidget(m_cancelButton);
    layout->addWidget(m_sizeLabel);
    layout->addStretch();

    connect(m_cropButton, &QPushButton::clicked, this, [this] {
        if (CropSettingsViewDelegate* delegate = m_delegate.get())
            delegate->cropSettingsViewDidPressCrop();
    });
    connect(m_cancelButton, &QPushButton::clicked, this, [this] {
        if (CropSettingsViewDelegate* delegate = m_delegate.get())
            delegate->cropSettingsViewDidPressCancel();
    });
}

// As high as the editor bar that holds it.
QSize CropSettingsView::sizeHint() const
{
    // The buttons are 20 high, which leaves 5 above and 5 below them in a bar of 30.
    return {300, 30};
}

} // namespace orvel
