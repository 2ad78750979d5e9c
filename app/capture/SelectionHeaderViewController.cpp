/*
 * Shows the strip above the selection with its optional pin button, and shapes its window to fit.
 * The content widget creates, places and colours the button and passes clicks to a weakly held
 * delegate. The window controller supplies the region that the window is shaped by, and calls
 * SatelliteWindow::reshape whenever the button or the fade may have changed. Between captures,
 * clearForNextCapture undoes a fade and prepareForCapture reads the settings again.
 */
#include "app/capture/SelectionHeaderViewController.h"

#include "app/capture/CaptureWindowTitles.h"
#include "app/controls/SatelliteWindow.h"
#include "app/core/hotkeys/ShortcutToolTip.h"

#include "OrvelUI/appearance/Appearance.h"
#include "OrvelUI/images/PictureFiles.h"
#include "OrvelUI/images/SharedIcons.h"

#include <QEvent>
#include <QPushButton>

#include <utility>

namespace orvel {

SelectionHeaderViewController::SelectionHeaderViewController(QWidget* parent) : QWidget(parent), m_fade(*this)
{
    updatePinButton();
}

void SelectionHeaderViewController::clearForNextCapture()
{
    m_fade.showAtOnce();
}

void SelectionHeaderViewController::updatePinButton()
{
    const bool wanted = m_settings->afterSelectionAction() == AfterSelectionAction::showSelectedArea;
    if (!wanted) {
        // The member is cleared before the button is deleted, so pinButton() and the event
        // handlers find null and not a dangling pointer.
        delete std::exchange(m_pinButton, nullptr);
        return;
    }
    // An existing button only gets its tooltip renewed; building it again would connect clicked a
    // second time.
    if (m_pinButton) {
        // The key as it is for this capture.
        m_pinButton->setToolTip(shortcutToolTip(ShortcutKey::pinWindow));
        return;
    }
    m_pinButton = new QPushButton(this);
    m_pinButton->setToolTip(shortcutToolTip(ShortcutKey::pinWindow));
    m_pinButton->setFlat(true);
    const QString pinPicture = QStringLiteral(":/capture/pin_icon.png");
    m_pinButton->setIcon(SharedIcons::icon({pinPicture, pinButtonSize, 1.0, QColor()}, [&] { return PictureFiles::icon(pinPicture); }));
    m_pinButton->setIconSize(pinButtonSize);
    // Placed here as well as in resizeEvent, since the header may already have its size and get no
    // further resize.
    m_pinButton->setGeometry(pinButtonFrame(size()));
    updatePinPlate();
    connect(m_pinButton, &QPushButton::clicked, this, &SelectionHeaderViewController::pinButtonPressed);
    // A child added to a widget that is already visible stays hidden until it is shown itself.
    m_pinButton->show();
}

void SelectionHeaderViewController::updatePinPlate()
{
    if (!m_pinButton)
        return;
    // The colour is written into the style sheet as text, so it does not follow the palette by
    // itself. HexArgb keeps its alpha.
    m_pinButton->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0; border-radius: %1px; background: %2; }")
                                   .arg(SatelliteWindow::plateRadius)
                                   .arg(SatelliteWindow::plateColour(isDarkAppearance(*this)).name(QColor::HexArgb)));
}

void SelectionHeaderViewController::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The header is kept from one capture to the next, while the desktop may
    // switch between light and dark; its plate goes with the size control's.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)
        updatePinPlate();
}

// A 300 by 28 header gives (273, 0): the one spare pixel of height halves to 0 and is left below
// the button. The window's region uses the same frame, so button and plate coincide.
QRect SelectionHeaderViewController::pinButtonFrame(const QSize& headerSize)
{
    return QRect(QPoint(headerSize.width() - pinButtonSize.width(), (headerSize.height() - pinButtonSize.height()) / 2),
                 pinButtonSize);
}

void SelectionHeaderViewController::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_pinButton)
        m_pinButton->setGeometry(pinButtonFrame(size()));
}

void SelectionHeaderViewController::pinButtonPressed()
{
    // Without a delegate a click does nothing.
    if (SelectionHeaderViewControllerDelegate* delegate = m_delegate.get())
        delegate->pinButtonPressed();
}

std::unique_ptr<SelectionHeaderWindowController> SelectionHeaderWindowController::make()
{
    // The constructor is private, which std::make_unique could not reach.
    return std::unique_ptr<SelectionHeaderWindowController>(new SelectionHeaderWindowController);
}

// The content is declared before the window, so it exists when the window is made around it. The
// region is empty when there is no pin button or the content is faded out.
SelectionHeaderWindowController::SelectionHeaderWindowController()
    : m_content(new SelectionHeaderViewController)
    , m_window(SatelliteWindow::make(m_content, [content = m_content](const QSize& size) {
        const bool showsPin = content->pinButton() != nullptr && !content->fade().isHidden();
        return showsPin ? SatelliteWindow::plateRegion(SelectionHeaderViewController::pinButtonFrame(size)) : QRegion();
    }))
{
    m_window->setWindowTitle(CaptureWindowTitles::header);
    // The region depends on the fade, so a change of its hidden state has to reshape the window.
    m_content->fade().setHiddenChangedHandler([window = m_window] { SatelliteWindow::reshape(*window); });
}

void SelectionHeaderWindowController::clearForNextCapture()
{
    m_content->clearForNextCapture();
    SatelliteWindow::reshape(*m_window);
}

void SelectionHeaderWindowController::prepareForCapture()
{
    m_content->updatePinButton();
    SatelliteWindow::reshape(*m_window);
}

SelectionHeaderWindowController::~SelectionHeaderWindowController()
{
    // The QPointer is null if the window has already been destroyed, and deleting null does
    // nothing.
    delete m_window;
}

} // namespace orvel
