/*
 * Reads the number stored on a pressed button and tells the delegate which capture mode it stands
 * for.
 */
#include "app/controls/AnyModeSelectionView.h"

#include <QAbstractButton>
#include <QVariant>

namespace orvel {

AnyModeSelectionView::AnyModeSelectionView(QWidget* parent) : QWidget(parent) {}

void AnyModeSelectionView::buttonPressed(QAbstractButton* sender)
{
    bool isNumber = false;
    // A null sender and a button without the property both leave isNumber false, so neither is
    // taken for mode 0.
    const int tag = sender ? sender->property(tagProperty).toInt(&isNumber) : -1;
    ModeSelectionViewDelegate* receiver = delegate();
    if (!isNumber || !receiver)
        return;
    switch (tag) {
    case 0:
        receiver->modeSelectionView(*this, CaptureModeType::screenshot);
        break;
    case 1:
        receiver->modeSelectionView(*this, CaptureModeType::screencast);
        break;
    case 2:
        receiver->modeSelectionView(*this, CaptureModeType::gif);
        break;
    default:
        break;
    }
}

} // namespace orvel
