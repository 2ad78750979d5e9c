/*
 * Builds one round button and forwards its clicks to a subject as empty values. The constructor
 * already calls the lazy getter, then parents and centres the button, so later callers get that
 * same button.
 */
#include "app/capture/OCRToolbarViewController.h"

#include "app/core/hotkeys/ShortcutToolTip.h"

#include "OrvelUI/buttons/ButtonFactory.h"
#include "OrvelUI/images/ImageTint.h"
#include "OrvelUI/images/SharedIcons.h"
#include "OrvelUI/layout/ViewLayout.h"

#include <QFile>

namespace orvel {

namespace {

const QString kIconPath = QStringLiteral(":/images/recognize_text_ocr.svg");
const QColor kButtonBackground(42, 42, 40);
constexpr qreal kImageInset = 6.5;

} // namespace

OCRToolbarViewController::OCRToolbarViewController(QWidget* parent) : QWidget(parent)
{
    // The getter names no parent for the button; this line hands its ownership to the widget.
    ocrTextButton()->setParent(this);
    centerInSuperview(*ocrTextButton());
}

QPushButton* OCRToolbarViewController::ocrTextButton()
{
    if (!m_ocrTextButton) {
        // Drawn at twice the button's size, so that it stays sharp on dense screens.
        const QSize side(kButtonSide, kButtonSide);
        // A missing image gives a button without an icon rather than a failure.
        const QIcon icon = QFile::exists(kIconPath)
            ? SharedIcons::icon({kIconPath, side, 2.0, Qt::white},
                                [&] { return QIcon(tint(QIcon(kIconPath).pixmap(side * 2), Qt::white)); })
            : QIcon();
        m_ocrTextButton = roundedButton(icon, QPointF(kImageInset, kImageInset), kButtonSide, kButtonBackground);
        m_ocrTextButton->setToolTip(shortcutToolTip(ShortcutKey::copyText));
        // Connected inside the guard, so repeated calls of the getter don't add connections that
        // would multiply each press.
        connect(m_ocrTextButton, &QPushButton::clicked, this, &OCRToolbarViewController::ocrTextButtonPressed);
    }
    return m_ocrTextButton;
}

void OCRToolbarViewController::ocrTextButtonPressed()
{
    m_ocrButtonPressed.send(std::monostate());
}

} // namespace orvel
