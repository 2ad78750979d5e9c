#include "app/settings/AcknowledgmentsWindowController.h"

#include "app/controls/FixedSizeWindow.h"
#include "app/controls/WindowCloseKeys.h"
#include "OrvelShared/foundation/strings/Strings.h"

#include "OrvelUI/appearance/Contrast.h"
#include "Platform/dispatch/MainQueue.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QPointer>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <optional>

namespace orvel {

AcknowledgmentsWindowController::AcknowledgmentsWindowController(QString licensesPath, QWidget* parent)
    : QWidget(parent, Qt::Window), m_textView(new QTextBrowser(this))
{
    setWindowTitle(Strings::text(QStringLiteral("acknowledgements_title")));
    // Titled and closable.
    FixedSizeWindow::askForCloseButtonOnly(*this);
    WindowCloseKeys::closeOnKeys(*this);
    setFixedSize(contentSize);
    // Links in the licences open in the browser, not in this view.
    m_textView->setOpenExternalLinks(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_textView);
    loadAcknowledgments(licensesPath);
}

QString AcknowledgmentsWindowController::installedLicensesPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../share/orvel/licenses.html");
}

void AcknowledgmentsWindowController::loadAcknowledgments(const QString& licensesPath)
{
    QPointer<AcknowledgmentsWindowController> window(this);
    m_readingQueue.addOperation([window, licensesPath] {
        QFile file(licensesPath);
        const QByteArray contents = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        // A missing, unreadable or empty file all show the error line.
        std::optional<QString> html;
        if (!contents.isEmpty())
            html = QString::fromUtf8(contents);
        MainQueue::async([window, html] {
            if (window)
                window->showAcknowledgments(html);
        });
    });
}

void AcknowledgmentsWindowController::showAcknowledgments(const std::optional<QString>& html)
{
    m_html = html;
    render();
    emit acknowledgmentsLoaded();
}

void AcknowledgmentsWindowController::render()
{
    if (!m_html) {
        m_textView->setPlainText(QString::fromLatin1(errorText));
        return;
    }
    // Links take their colour when the page is read, from the application's
    // palette rather than the view's, and a dark theme can keep the default
    // dark blue: the window's own link colour, made readable, is set for
    // them. (The window's palette, since the view learns of a change after it.)
    const QPalette& colours = palette();
    const QColor link = readableTextColour(colours.color(QPalette::Link), colours.color(QPalette::Base));
    m_textView->document()->setDefaultStyleSheet(QStringLiteral("a { color: %1; }").arg(link.name()));
    m_textView->setHtml(*m_html);
}

void AcknowledgmentsWindowController::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && m_html)
        render();
}

} // namespace orvel
