#include "app/settings/AcknowledgmentsWindowController.h"

#include "app/controls/FixedSizeWindow.h"
#include "app/core/utilities/Strings.h"

#include "Platform/dispatch/MainQueue.h"

#include <QCoreApplication>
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
    if (html)
        m_textView->setHtml(*html);
    else
        m_textView->setPlainText(QString::fromLatin1(errorText));
    emit acknowledgmentsLoaded();
}

} // namespace orvel
