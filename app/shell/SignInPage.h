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

// Shown when no browser could open the sign-in page: says so, and shows the
// page's address, selectable, with a button that copies it.
class SignInAddressWindow final : public QWidget {
    Q_OBJECT
public:
    explicit SignInAddressWindow(const QUrl& address);

    QUrl address() const;

private:
    QLineEdit* m_address;
};

// The sign-in page in the browser, or, without one, the window with its
// address. Main thread.
class SignInPage final : public QObject {
    Q_OBJECT
public:
    void open(const QUrl& address);
    // The sign-in it was opened for ended: the address window goes.
    void close();

    // The address window while it is open.
    SignInAddressWindow* addressWindow() const { return m_addressWindow; }

private:
    void showAddress(const QUrl& address);

    QPointer<SignInAddressWindow> m_addressWindow;
};

} // namespace orvel
