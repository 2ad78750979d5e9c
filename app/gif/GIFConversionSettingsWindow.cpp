/*
 * Sets up a dialog of fixed size around the conversion settings. Qt deletes it when it closes, so
 * it has to be made with new, and a pointer kept elsewhere must not be used after that.
 */
#include "app/gif/GIFConversionSettingsWindow.h"

#include "app/controls/FixedSizeWindow.h"
#include "app/controls/WindowCloseKeys.h"
#include "OrvelShared/foundation/strings/Strings.h"
#include "app/gif/GIFConversionSettingsView.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace orvel {

namespace {

constexpr QSize contentSize(340, 115);

} // namespace

GIFConversionSettingsWindow::GIFConversionSettingsWindow(int fpsValue, int downscaleValue)
    : m_contentView(new GIFConversionSettingsView(fpsValue, downscaleValue, this))
{
    setObjectName(QStringLiteral("gifConversionSettingsWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(Strings::text(QStringLiteral("gif_conversion_settings_title")));
    // Titled and closable only: the window keeps its size.
    setWindowFlags(Qt::Dialog);
    // Has to follow setWindowFlags, which replaces the whole set of flags.
    FixedSizeWindow::askForCloseButtonOnly(*this);
    WindowCloseKeys::closeOnKeys(*this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_contentView);
    setFixedSize(contentSize);
    // QDialog clicks its default button when Return reaches the dialog unhandled.
    m_contentView->convertButton()->setDefault(true);
}

} // namespace orvel
