#pragma once

#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <functional>

class QLineEdit;

namespace orvel {

// Opens a web address with the desktop's browser through xdg-open and tells,
// on the main thread, when that failed: no xdg-open, or nothing to open the
// address with (xdg-open then ends with an error). xdg-open may run the
// browser in the foreground; such a run is left to go on, also past Orvel's
// exit. Main thread.
namespace BrowserOpening {

void open(const QUrl& address, std::function<void()> failed);

} // namespace BrowserOpening

// What the window of a page's address says: its title, and that no browser
// opened the page.
struct PageAddressTexts {
    QString title;
    QString message;

    static PageAddressTexts signIn();
    static PageAddressTexts privacy();
};

// Shown when no browser could open one of Orvel's pages: says so, and shows
// the page's address, selectable, with a button that copies it.
class PageAddressWindow final : public QWidget {
    Q_OBJECT
public:
    PageAddressWindow(const QUrl& address, const PageAddressTexts& texts);

    QUrl address() const;

private:
    QLineEdit* m_address;
};

// One of Orvel's pages (the sign-in, the use of data) in the browser, or,
// without one, the window with its address. Main thread.
class BrowserPage final : public QObject {
    Q_OBJECT
public:
    explicit BrowserPage(PageAddressTexts texts) : m_texts(std::move(texts)) {}

    void open(const QUrl& address);
    // What it was opened for ended: the address window goes, and a browser
    // that fails only now shows none.
    void close();

    // The address window while it is open.
    PageAddressWindow* addressWindow() const { return m_addressWindow; }

private:
    void showAddress(const QUrl& address);

    const PageAddressTexts m_texts;
    QPointer<PageAddressWindow> m_addressWindow;
    // Counts the openings and closes: a failure shows the window only for
    // the latest opening, not closed since.
    quint64 m_openings = 0;
};

} // namespace orvel
