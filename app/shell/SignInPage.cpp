/*
 * Opens a page with an xdg-open process and falls back to a window with the page's address when
 * that process fails. BrowserPage ties the two together: each opening and each close raises a
 * counter, and a failure that carries an older number is dropped. The process has no owner but
 * itself and may outlive the page, so its failure reaches the page through a QPointer.
 */
#include "app/shell/SignInPage.h"

#include "app/sharing/PasteboardHelperService.h"

#include "OrvelShared/foundation/strings/Strings.h"
#include "Platform/container/ServiceContainer.h"
#include "Platform/dispatch/MainQueue.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace orvel {

void BrowserOpening::open(const QUrl& address, std::function<void()> failed)
{
    assertMainThread("BrowserOpening::open");
    // Without a parent: a browser that xdg-open runs in the foreground is not
    // ended with the program. The process goes once xdg-open has ended.
    auto* process = new QProcess;
    // A browser's output would fill pipes nobody reads.
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    // Each handler below holds its own copy of fail; the shared flag lets only the first report
    // through.
    auto reported = std::make_shared<bool>(false);
    const auto fail = [failed = std::move(failed), reported] {
        if (!std::exchange(*reported, true) && failed)
            failed();
    };
    // A process that did not start sends no finished signal, so it is reported and deleted here. A
    // crash is followed by finished, which does both; handling it here as well would be double
    // work.
    QObject::connect(process, &QProcess::errorOccurred, process, [process, fail](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        fail();
        process->deleteLater();
    });
    QObject::connect(process, &QProcess::finished, process, [process, fail](int exitCode, QProcess::ExitStatus status) {
        if (status != QProcess::NormalExit || exitCode != 0)
            fail();
        process->deleteLater();
    });
    // Started after both connections, so that an error signalled during the start is not missed.
    // The address is one argument and passes through no shell here, so "&" in a query stays part
    // of it.
    process->start(QStringLiteral("xdg-open"), {address.toString(QUrl::FullyEncoded)});
}

PageAddressTexts PageAddressTexts::signIn()
{
    return {Strings::text(QStringLiteral("signin_no_browser_title")),
            Strings::text(QStringLiteral("signin_no_browser_message"))};
}

PageAddressTexts PageAddressTexts::privacy()
{
    return {Strings::text(QStringLiteral("privacy_no_browser_title")),
            Strings::text(QStringLiteral("privacy_no_browser_message"))};
}

PageAddressWindow::PageAddressWindow(const QUrl& address, const PageAddressTexts& texts)
    : m_address(new QLineEdit(address.toString(QUrl::FullyEncoded), this))
{
    // Deletion at closing also clears the page's QPointer, so the next failure makes a new window.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(texts.title);
    auto* message = new QLabel(texts.message, this);
    message->setWordWrap(true);
    message->setTextFormat(Qt::PlainText);
    m_address->setReadOnly(true);
    // The cursor at the start keeps the beginning of a long address in view.
    m_address->setCursorPosition(0);
    m_address->setMinimumWidth(fontMetrics().horizontalAdvance(m_address->text()) + 24);
    auto* copy = new QPushButton(Strings::text(QStringLiteral("signin_no_browser_copy")), this);
    auto* close = new QPushButton(Strings::text(QStringLiteral("signin_no_browser_close")), this);
    copy->setDefault(true);
    connect(copy, &QPushButton::clicked, this, [this] {
        Injected<PasteboardHelperService> clipboard(QStringLiteral("pasteboardHelperService"));
        clipboard->copy(QList<QUrl>{this->address()});
        m_address->selectAll();
    });
    connect(close, &QPushButton::clicked, this, &QWidget::close);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(close);
    buttons->addWidget(copy);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(message);
    layout->addWidget(m_address);
    layout->addLayout(buttons);
}

QUrl PageAddressWindow::address() const
{
    return QUrl(m_address->text());
}

void BrowserPage::open(const QUrl& address)
{
    // The number stands for this opening: if it is 1 and close() makes the counter 2, a late
    // failure of opening 1 shows nothing.
    const quint64 opening = ++m_openings;
    // xdg-open may end after the page is gone, or after what the page was
    // opened for is done (a browser that failed only once the sign-in in it
    // had gone through): then no window tells that it could not open.
    BrowserOpening::open(address, [weakSelf = QPointer<BrowserPage>(this), address, opening] {
        if (weakSelf && weakSelf->m_openings == opening)
            weakSelf->showAddress(address);
    });
}

void BrowserPage::close()
{
    // Counted even when no window is open, since xdg-open may still be running and fail later.
    ++m_openings;
    if (m_addressWindow)
        m_addressWindow->close();
}

void BrowserPage::showAddress(const QUrl& address)
{
    if (!m_addressWindow)
        m_addressWindow = new PageAddressWindow(address, m_texts);
    // Raising and activating bring forward a window that was already open behind others.
    m_addressWindow->show();
    m_addressWindow->raise();
    m_addressWindow->activateWindow();
}

} // namespace orvel
