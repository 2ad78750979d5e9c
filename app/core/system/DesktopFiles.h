#pragma once

#include <QDBusConnection>
#include <QList>
#include <QUrl>

#include <chrono>
#include <functional>

// The desktop's handling of files, where the application hands them on.
namespace orvel::DesktopFiles {

// Opens each with the application the desktop chooses for it.
void open(const QList<QUrl>& urls);
// Reveals the files in the file manager (org.freedesktop.FileManager1), or
// opens their folders where no file manager answers.
void show(const QList<QUrl>& fileURLs, const QDBusConnection& bus = QDBusConnection::sessionBus());
// How long xdg-email takes at most to hand a message to a mail program.
inline constexpr std::chrono::milliseconds mailHandOverTime{10000};
// "xdg-email --attach <file> …", the desktop's way to a new message. Calls
// failed on the main thread when no mail program took the message: xdg-email
// could not be started, found no way to open a message (its status 3), or
// its opener failed (status 4 within the hand-over time: gio, exo-open or
// the MAILER could not open the message). A mail program that ran and failed
// later, after the hand-over time, is no such failure.
void startMail(const QList<QUrl>& fileURLs, std::function<void()> failed);
// The same, with the hand-over time given.
void startMailWithin(const QList<QUrl>& fileURLs, std::function<void()> failed, std::chrono::milliseconds handOverTime);

} // namespace orvel::DesktopFiles
